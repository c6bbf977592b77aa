// Symbolic links and special files of Rock Ridge images, read through the DOS layer.
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/dos/directories.h"
#include "platform/dos/file.h"
#include "platform/dos/find.h"
#include "platform/host/local_time.h"
#include "support/cd_image.h"
#include "support/dos_files.h"
#include "support/temp_drives.h"

namespace {

namespace fs = std::filesystem;

std::vector<std::string> Names(const std::string& pattern,
                               std::uint8_t mask = dos::faAnyFile & ~dos::faVolumeID) {
  std::vector<std::string> names;
  dos::SearchRec rec;
  for (int found = dos::FindFirst(pattern, mask, rec); found == 0; found = dos::FindNext(rec))
    names.push_back(rec.Name);
  return names;
}

dos::SearchRec Entry(const std::string& path) {
  dos::SearchRec rec;
  EXPECT_EQ(dos::FindFirst(path, dos::faAnyFile & ~dos::faVolumeID, rec), 0) << path;
  return rec;
}

void MakeSocket(const fs::path& path) {
  const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
  ASSERT_GE(fd, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  ASSERT_LT(path.string().size(), sizeof address.sun_path);
  std::strcpy(address.sun_path, path.c_str());
  EXPECT_EQ(::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0) << path;
  ::close(fd);
}

// Appended, not joined with +: GCC 12 warns of an overlap that the + of a literal and a
// string does not have (-Wrestrict, in a release build).
std::string Numbered(const char* stem, int number) {
  std::string name = stem;
  name += std::to_string(number);
  return name;
}

const std::string kLongFolder(255, 'b');  // its name needs more than one link component

// A tree of links of every kind, as an image on D: (made with these options of the
// oracle) and as the host folder itself on C:.
class IsoLinksTest : public testing::TestWithParam<const char*> {
 protected:
  void SetUp() override {
    ASSERT_TRUE(test::HaveXorriso());
    tree = drives.Map('C', true);
    drives.Write('C', "DOCS/README.TXT", "hello");
    drives.Write('C', "DOCS/NOTES.TXT", "notes");
    test::SetHostTime(tree / "DOCS/README.TXT", 1996, 5, 6, 7, 8, 10);
    drives.MakeDir('C', "SUB");
    drives.MakeDir('C', kLongFolder);
    Link("DOCS/README.TXT", "REL.TXT");
    Link("/DOCS/README.TXT", "ABS.TXT");  // absolute in the image: outside on the host
    Link("../DOCS/README.TXT", "SUB/UP.TXT");
    Link("../DOCS", "SUB/DOCS2");
    Link("DOCS", "FLINK");
    Link("FLINK/README.TXT", "THROUGH.TXT");
    Link("REL.TXT", "CHAIN.TXT");
    Link("./DOCS/../DOCS/README.TXT", "DOTS.TXT");
    Link(kLongFolder + "/../DOCS/README.TXT", "LONG.TXT");
    Link("DOCS/NOTES.TXT", "CUT.TXT");
    Link("SELF", "SELF");
    Link("PONG", "PING");
    Link("PING", "PONG");
    Link("../x", "OUT.TXT");
    Link("/../DOCS/README.TXT", "ROOTUP.TXT");
    Link("NOSUCH.TXT", "DANGLE.TXT");
    Link("DOCS/README.TXT/X", "BELOW.TXT");
    Link("..", "SUB/BACK");
    Link("/", "SUB/TOP");
    Link("PIPE", "TOPIPE");
    ASSERT_EQ(mkfifo((tree / "PIPE").c_str(), 0644), 0);
    ASSERT_EQ(mknod((tree / "DEV").c_str(), S_IFCHR | 0644, makedev(1, 3)), 0) << "mknod needs root";
    MakeSocket(tree / "SOCK");
    image = drives.Root() / "links.iso";
    ASSERT_TRUE(test::MakeIsoImage(tree, image, GetParam()));
    ASSERT_TRUE(test::MapImage('D', image));
  }

  void Link(const std::string& target, const std::string& name) { fs::create_symlink(target, tree / name); }

  test::TempDrives drives;
  fs::path tree;
  fs::path image;
};

TEST_P(IsoLinksTest, ALinkReadsAsItsTargetWhereverItLeadsInsideTheImage) {
  const struct {
    const char* path;
    const char* bytes;
  } cases[] = {
      {"REL.TXT", "hello"},           {"ABS.TXT", "hello"},
      {"SUB\\UP.TXT", "hello"},       {"SUB\\DOCS2\\NOTES.TXT", "notes"},
      {"FLINK\\README.TXT", "hello"}, {"THROUGH.TXT", "hello"},
      {"CHAIN.TXT", "hello"},         {"DOTS.TXT", "hello"},
      {"LONG.TXT", "hello"},
  };
  const dos::SearchRec target = Entry("D:\\DOCS\\README.TXT");
  for (const auto& c : cases) {
    const std::string path = std::string("D:\\") + c.path;
    EXPECT_EQ(test::DosFileText(path), c.bytes) << path;
    const dos::SearchRec link = Entry(path);
    EXPECT_EQ(link.Size, static_cast<std::int64_t>(std::strlen(c.bytes))) << path;
    EXPECT_EQ(link.Attr, dos::faArchive) << path;
    EXPECT_EQ(link.Time, std::string(c.bytes) == "hello" ? target.Time : Entry("D:\\DOCS\\NOTES.TXT").Time);
  }
  EXPECT_EQ(target.Time, host::StampOfHostTime(test::LocalTime(1996, 5, 6, 7, 8, 10)));
  EXPECT_TRUE(dos::SameFile("D:\\REL.TXT", "D:\\DOCS\\README.TXT"));
  EXPECT_TRUE(dos::SameFile("D:\\FLINK\\README.TXT", "D:\\SUB\\DOCS2\\README.TXT"));
  EXPECT_EQ(Entry("D:\\FLINK").Attr, dos::faDirectory);
  EXPECT_EQ(Names("D:\\FLINK\\*.*"), (std::vector<std::string>{".", "..", "NOTES.TXT", "README.TXT"}));
  EXPECT_EQ(dos::ChDir("D:\\SUB\\DOCS2"), 0);
  EXPECT_EQ(dos::GetDir(4), "D:\\SUB\\DOCS2");
}

// Loops, targets past the image's root and links back onto the way are absent, as on a
// host folder; so are links that lead nowhere, and the special files.
TEST_P(IsoLinksTest, WhatALinkCannotReachAndTheSpecialFilesAreNeitherListedNorRead) {
  EXPECT_EQ(Names("D:\\*.*"),
            (std::vector<std::string>{"ABS.TXT", "CHAIN.TXT", "CUT.TXT", "DOCS", "DOTS.TXT", "FLINK", "LONG.TXT",
                                      "REL.TXT", "SUB", "THROUGH.TXT", "BBBBBB~1"}));
  EXPECT_EQ(Names("D:\\SUB\\*.*"), (std::vector<std::string>{".", "..", "DOCS2", "UP.TXT"}));
  const struct {
    const char* path;
    const char* read;
  } cases[] = {
      {"SELF", "<2>"},
      {"PING", "<2>"},
      {"OUT.TXT", "<2>"},
      {"ROOTUP.TXT", "<2>"},
      {"DANGLE.TXT", "<2>"},
      {"BELOW.TXT", "<2>"},
      {"SUB\\BACK\\REL.TXT", "<3>"},
      {"SUB\\TOP\\REL.TXT", "<3>"},
      {"PIPE", "<5>"},
      {"DEV", "<5>"},
      {"SOCK", "<5>"},
      {"TOPIPE", "<5>"},
  };
  for (const auto& c : cases) {
    const std::string path = std::string("D:\\") + c.path;
    EXPECT_EQ(test::DosFileText(path), c.read) << path;
    dos::SearchRec rec;
    EXPECT_NE(dos::FindFirst(path, dos::faAnyFile, rec), 0) << path;
  }
  EXPECT_EQ(dos::ChDir("D:\\SUB\\BACK"), dos::kPathNotFound);
}

// The kernel follows 40 links in one look-up; the host folder drive is the oracle.
TEST_P(IsoLinksTest, AChainOfLinksEndsWhereTheKernelsEnds) {
  drives.MakeDir('C', "CHAIN");
  Link("../DOCS/README.TXT", "CHAIN/L1");
  for (int i = 2; i <= 41; ++i) Link(Numbered("L", i - 1), Numbered("CHAIN/L", i));
  ASSERT_TRUE(test::MakeIsoImage(tree, image, GetParam()));
  ASSERT_TRUE(test::MapImage('D', image));
  for (const char* name : {"L1", "L40", "L41"}) {
    const std::string path = std::string("\\CHAIN\\") + name;
    EXPECT_EQ(test::DosFileText("D:" + path), test::DosFileText("C:" + path)) << path;
  }
  EXPECT_EQ(test::DosFileText("D:\\CHAIN\\L40"), "hello");
  EXPECT_EQ(Names("D:\\CHAIN\\L4*"), (std::vector<std::string>{"L4", "L40"}));
}

// CUT.TXT's target is written as two components, "DOCS" and "NOTES.TXT"; what is read
// before the damage is no target either.
TEST_P(IsoLinksTest, ALinkWhoseTargetIsDamagedOrOnAnotherHostLeadsNowhere) {
  const std::string components = std::string("\0\4DOCS\0\x09NOTES.TXT", 17);
  const struct {
    const char* what;
    std::size_t at;  // the byte changed: the second component's flags at 6, its length at 7
    char value;
    const char* read;
  } cases[] = {
      {"as written", 0, '\0', "notes"},
      {"a component longer than its entry", 7, '\xF0', "<2>"},
      {"a component that names another host's root", 6, '\x20', "<2>"},
  };
  const std::string bytes = test::ReadHostFile(image);
  const std::size_t at = bytes.find(components);
  ASSERT_NE(at, std::string::npos);
  ASSERT_EQ(bytes.find(components, at + 1), std::string::npos);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::string damaged = bytes;
    damaged[at + c.at] = c.value;
    const fs::path copy = drives.Root() / "damaged.iso";
    std::ofstream(copy, std::ios::binary).write(damaged.data(), static_cast<std::streamsize>(damaged.size()));
    ASSERT_TRUE(test::MapImage('E', copy));
    EXPECT_EQ(test::DosFileText("E:\\CUT.TXT"), c.read);
    EXPECT_EQ(test::DosFileText("E:\\REL.TXT"), "hello") << "the other links stand";
  }
}

INSTANTIATE_TEST_SUITE_P(Images, IsoLinksTest, testing::Values("-R", "-R -J"), [](const auto& info) {
  return std::string(info.param) == "-R" ? "RockRidge" : "RockRidgeAndJoliet";
});

}  // namespace
