// One tree with links and special files, on every kind of medium that can hold it,
// shows the same entries and the same bytes through the DOS layer: a link as its target,
// a FIFO or device not at all.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <algorithm>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "platform/dos/drive_table.h"
#include "platform/dos/find.h"
#include "platform/fat12_image/fat12_drive.h"
#include "platform/host/local_time.h"
#include "support/cd_image.h"
#include "support/dos_files.h"
#include "support/floppy_tools.h"
#include "support/temp_drives.h"

namespace {

namespace fs = std::filesystem;

constexpr int kTime[6] = {2001, 2, 3, 4, 5, 6};  // even seconds, as FAT keeps them

struct Seed {
  const char* path;
  std::string bytes;
};
const Seed kFiles[] = {
    {"SETUP.EXE", "MZ" + std::string(3000, 's')},
    {"README.TXT", std::string(280, 'r')},
    {"ZERO.DAT", ""},
    {"DOCS/MANUAL.TXT", "the manual"},
    {"DOCS/DEEP/NOTE.TXT", "deep note"},
};
const char* const kFolders[] = {"DOCS", "DOCS/DEEP", "EMPTY"};
struct LinkSeed {
  const char* path;
  const char* target;  // from the link's folder, or from the tree's root when absolute
  bool absolute;
};
// In the order in which copies of the targets can be made.
const LinkSeed kLinks[] = {
    {"README1.TXT", "README.TXT", false}, {"DOCS/UP.TXT", "../README.TXT", false},
    {"ABS.TXT", "DOCS/MANUAL.TXT", true}, {"DOCS/DEEP/TOP", "../../EMPTY", false},
    {"DOCLINK", "DOCS", false},
};

// How a medium takes the links: as links whose absolute targets begin at its root (the
// host's path of the tree, or the image's "/"), or as copies of their targets where it
// holds no links, nor special files then.
enum class Links { HostAbsolute, ImageAbsolute, Copied };

void WriteTree(const fs::path& root, Links links) {
  for (const char* folder : kFolders) fs::create_directories(root / folder);
  for (const Seed& file : kFiles) test::WriteHostFile(root / file.path, file.bytes);
  for (const LinkSeed& link : kLinks) {
    const fs::path at = root / link.path;
    if (links == Links::Copied) {
      fs::copy(link.absolute ? root / link.target : at.parent_path() / link.target, at,
               fs::copy_options::recursive);
    } else {
      const fs::path base = links == Links::HostAbsolute ? root : fs::path("/");
      fs::create_symlink(link.absolute ? base / link.target : fs::path(link.target), at);
    }
  }
  if (links != Links::Copied) {
    ASSERT_EQ(mkfifo((root / "PIPE").c_str(), 0644), 0);
    ASSERT_EQ(mknod((root / "DOCS/DEV").c_str(), S_IFCHR | 0644, makedev(1, 3)), 0) << "mknod needs root";
  }
  const int* t = kTime;
  test::SetHostTime(root, t[0], t[1], t[2], t[3], t[4], t[5]);
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(root)) {
    if (!entry.is_symlink() && (entry.is_regular_file() || entry.is_directory()))
      test::SetHostTime(entry.path(), t[0], t[1], t[2], t[3], t[4], t[5]);
  }
}

std::string Line(const std::string& path, std::uint8_t attr, std::int32_t size, std::uint32_t stamp) {
  std::ostringstream line;
  line << path << " | " << std::hex << int{attr} << " | " << std::dec << size << " | " << std::hex << stamp;
  return line.str();
}

// Every entry below a drive's folder that a find shows, in the order of the names (a
// FAT folder keeps the order of writing), each with its attributes, size, stamp and,
// for a file, its bytes as a read gives them.
void View(const std::string& folder, std::ostringstream& view) {
  struct Found {
    std::string name;
    std::uint8_t attr;
    std::int32_t size;
    std::uint32_t time;
    bool operator<(const Found& other) const { return name < other.name; }
  };
  std::vector<Found> entries;
  dos::SearchRec rec;
  for (int found = dos::FindFirst(folder + "\\*.*", dos::faAnyFile & ~dos::faVolumeID, rec); found == 0;
       found = dos::FindNext(rec)) {
    if (rec.Name != "." && rec.Name != "..") entries.push_back({rec.Name, rec.Attr, rec.Size, rec.Time});
  }
  std::sort(entries.begin(), entries.end());
  for (const Found& entry : entries) {
    const std::string path = folder + "\\" + entry.name;
    view << Line(path.substr(2), entry.attr, entry.size, entry.time);
    if ((entry.attr & dos::faDirectory) != 0) {
      view << "\n";
      View(path, view);
    } else {
      view << " | " << test::DosFileText(path) << "\n";
    }
  }
}

std::string View(char letter) {
  std::ostringstream view;
  View(std::string(1, letter) + ":", view);
  return view.str();
}

struct Medium {
  const char* name;
  Links links;
  const char* isoOptions;  // of xorriso -as mkisofs; none for a host folder or a FAT12 image
  bool fat12 = false;
};
void PrintTo(const Medium& medium, std::ostream* out) { *out << medium.name; }

const Medium kMedia[] = {
    {"HostFolder", Links::HostAbsolute, nullptr}, {"IsoRockRidgeAndJoliet", Links::ImageAbsolute, "-R -J"},
    {"IsoRockRidge", Links::ImageAbsolute, "-R"}, {"IsoJoliet", Links::Copied, "--norock -J"},
    {"IsoPlain", Links::Copied, "--norock"},      {"Fat12Image", Links::Copied, nullptr, true},
};

class OneTree : public testing::TestWithParam<Medium> {
 protected:
  void SetUp() override {
    ASSERT_TRUE(test::HaveXorriso());
    ASSERT_TRUE(test::HaveFloppyTools());
  }

  // Maps the medium of the tree to the letter.
  void Put(const Medium& medium, char letter) {
    const fs::path tree = drives.Root() / (std::string(medium.name) + "-tree");
    WriteTree(tree, medium.links);
    const fs::path image = drives.Root() / (std::string(medium.name) + ".img");
    if (medium.isoOptions != nullptr) {
      ASSERT_TRUE(test::MakeIsoImage(tree, image, medium.isoOptions));
    } else if (medium.fat12) {
      ASSERT_EQ(dos::CreateBlankFloppy(image.string(), ""), dos::kOk);
      std::vector<std::string> copy = {"mcopy", "-i", image.string(), "-s", "-m"};
      for (const fs::directory_entry& entry : fs::directory_iterator(tree)) copy.push_back(entry.path().string());
      copy.emplace_back("::/");
      const test::ToolRun copied = test::RunTool(copy);
      ASSERT_EQ(copied.status, 0) << copied.output;
    } else {
      drives.MapTo(letter, tree, /*readOnly=*/true);
      return;
    }
    ASSERT_TRUE(test::MapImage(letter, image));
  }

  test::TempDrives drives;
};

TEST_P(OneTree, ShowsTheEntriesAndBytesOfTheTreeWithItsLinksReadAsTheirTargets) {
  ASSERT_NO_FATAL_FAILURE(Put({"Copies", Links::Copied, nullptr}, 'C'));
  ASSERT_NO_FATAL_FAILURE(Put(GetParam(), 'D'));
  const std::string expected = View('C');
  const int* t = kTime;
  const std::uint32_t stamp = host::StampOfHostTime(test::LocalTime(t[0], t[1], t[2], t[3], t[4], t[5]));
  const std::string readme = " | " + std::string(280, 'r');
  for (const std::string& line : {
           Line("\\README1.TXT", dos::faArchive, 280, stamp) + readme,
           Line("\\DOCS\\UP.TXT", dos::faArchive, 280, stamp) + readme,
           Line("\\ABS.TXT", dos::faArchive, 10, stamp) + " | the manual",
           Line("\\DOCLINK", dos::faDirectory, 0, stamp),
           Line("\\DOCLINK\\DEEP\\NOTE.TXT", dos::faArchive, 9, stamp) + " | deep note",
           Line("\\DOCS\\DEEP\\TOP", dos::faDirectory, 0, stamp),
       }) {
    EXPECT_NE(expected.find(line + "\n"), std::string::npos) << line;
  }
  EXPECT_EQ(expected.find("PIPE"), std::string::npos);
  EXPECT_EQ(View('D'), expected);
}

INSTANTIATE_TEST_SUITE_P(Media, OneTree, testing::ValuesIn(kMedia),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
