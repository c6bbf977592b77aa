/*
 * Checks which symbolic links of a mapped drive finds, reads, writes and folder calls follow. The
 * fixture builds one tree whose links stay inside the drive, leave it, lead back up or dangle, and
 * every case on it runs twice, once for each way of resolving paths. The cases go through whole
 * DOS paths and through a held dos::Folder, then look at the host files to see that nothing
 * outside changed. Two further tests, on a FIFO and on a folder without read permission, build
 * their own drives.
 */
#include <gtest/gtest.h>
#ifndef _WIN32
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <string>
#include <vector>

#include "platform/dos/directories.h"
#include "platform/dos/drive_table.h"
#include "platform/dos/file.h"
#include "platform/dos/find.h"
#include "platform/dos/folder.h"
#include "platform/dos/keep_listings.h"
#include "platform/host/files.h"
#include "support/dos_files.h"
#include "support/temp_drives.h"
#ifndef _WIN32
#include "support/unprivileged.h"
#endif

namespace {

namespace fs = std::filesystem;

// The names come in the order the find gives them, and callers compare that order too. A find that
// fails at once gives an empty list, so a caller that needs the error code calls FindFirst itself.
std::vector<std::string> Names(const std::string& pattern,
                               std::uint8_t mask = dos::faAnyFile & ~dos::faVolumeID) {
  std::vector<std::string> names;
  dos::SearchRec rec;
  for (int found = dos::FindFirst(pattern, mask, rec); found == 0; found = dos::FindNext(rec))
    names.push_back(rec.Name);
  return names;
}

// A file's content read through its folder held, as a copy reads the files it found: "<code>"
// when it fails.
std::string HeldFileText(const std::string& path) {
  // The path must hold a backslash. "C:\\IN.TXT" splits into the folder "C:" and the name
  // "IN.TXT", so the root is named without its backslash.
  const std::size_t cut = path.rfind('\\');
  const dos::Folder folder(path.substr(0, cut));
  dos::File file(folder, path.substr(cut + 1));
  if (const dos::ErrorCode code = file.Reset(dos::FileMode::ReadOnly, 1); code != dos::kOk) {
    std::string failure = "<";  // appended: GCC 12 sees an overlap in "<" + text (-Wrestrict)
    return failure.append(std::to_string(code)).append(">");
  }
  std::string bytes(64, '\0');
  unsigned count = 0;
  if (file.BlockRead(bytes.data(), 64, count) != dos::kOk) return "<read>";
  bytes.resize(count);
  return bytes;
}

// Every case runs with the kernel's openat2 and with the walk that stands in for it.
class LinksTest : public testing::TestWithParam<bool> {
 protected:
  void SetUp() override {
    // The old setting is saved before the skip below, because TearDown also runs after a skipped
    // SetUp and puts it back for later tests.
    before_ = host::UseOpenat2(GetParam());
    if (!HostMakesLinks())
      GTEST_SKIP() << "this Wine makes no symbolic links (CreateSymbolicLinkW came with Wine 9)";
    drives.Map('C');
    drives.Write('C', "REAL.TXT", "inside");
    drives.MakeDir('C', "SUB");
    drives.Write('C', "SUB\\DEEP.TXT", "deep");
    outside = drives.Root() / "outside";
    fs::create_directories(outside);
    drives.Write('C', "..\\outside\\SECRET.TXT", "secret");
    Link("REAL.TXT", "IN.TXT");
    Link(drives.Host('C', "SUB/DEEP.TXT").string(), "ABSIN.TXT");
    Link(drives.Host('C').string(), "ROOT");
    // CX lies beside the drive's folder C, and its host path begins with the same characters. A
    // check that compared paths as bare text prefixes would take NEAR.TXT for a file inside the
    // drive.
    drives.Write('C', "..\\CX\\NEAR.TXT", "next door");
    Link(drives.Host('C').string() + "X/NEAR.TXT", "NEAR.TXT");
    Link("SUB", "INDIR");
    Link((outside / "SECRET.TXT").string(), "ABS.TXT");
    Link("../outside/SECRET.TXT", "UP.TXT");
    Link("SUB/../../outside/SECRET.TXT", "AROUND.TXT");
    Link(outside.string(), "OUTDIR");
    // Neither this target nor the next exists yet, so finds show neither link. Creating through
    // this one would make a file outside, while the next one's new file belongs inside.
    Link("../outside/NEW.TXT", "DANGLE.TXT");
    Link("SUB/LATER.TXT", "LATER.TXT");
    Link("/dev/null", "NULL.DAT");
    // Targets are relative to the link's own folder: "." is SUB itself and ".." is the drive's
    // root, so a walk that followed them would never end.
    Link(".", "SUB/A");
    Link(".", "SUB/B");
    Link("..", "SUB/UP");
  }
  void TearDown() override { host::UseOpenat2(before_); }

  bool HostMakesLinks() {
    // Just this one error means that links cannot be made here. After any other failure the set-up
    // goes on, and Link throws.
    std::error_code made;
    fs::create_symlink("nowhere", drives.Root() / "probe", made);
    std::error_code ignored;
    fs::remove(drives.Root() / "probe", ignored);
    return made != std::errc::function_not_supported;
  }

  void Link(const std::string& target, const std::string& name) {
    fs::create_symlink(target, drives.Host('C', name));
  }

  test::TempDrives drives;
  fs::path outside;

 private:
  bool before_ = true;
};

TEST_P(LinksTest, FindsListOnlyLinksThatStayInsideAndLeadNowhereBack) {
  EXPECT_EQ(Names("C:\\*.*"), (std::vector<std::string>{"ABSIN.TXT", "IN.TXT", "INDIR", "REAL.TXT", "SUB"}));
  EXPECT_EQ(Names("C:\\SUB\\*.*"), (std::vector<std::string>{".", "..", "DEEP.TXT"})) << "A, B and UP lead back";
  EXPECT_EQ(Names("C:\\INDIR\\*.*"), (std::vector<std::string>{".", "..", "DEEP.TXT"}));
  // A look-up by exact name must hide the same links as the wildcard find above, even with the
  // widest mask.
  for (const char* name : {"ABS.TXT", "UP.TXT", "AROUND.TXT", "OUTDIR", "DANGLE.TXT", "NULL.DAT", "SUB\\A",
                           "SUB\\UP", "ROOT", "NEAR.TXT"}) {
    dos::SearchRec rec;
    EXPECT_EQ(dos::FindFirst(std::string("C:\\") + name, dos::faAnyFile, rec), dos::kFileNotFound) << name;
  }
}

TEST_P(LinksTest, ReadsFollowOnlyLinksThatStayInside) {
  // The code tells where the refused link stood: "<2>", file not found, when it is the last name,
  // and "<3>", path not found, when it is a folder on the way. ABSIN.TXT shows that an absolute
  // target is fine as long as it lies inside.
  const struct {
    const char* path;
    std::string content;
  } cases[] = {
      {"C:\\IN.TXT", "inside"},         {"C:\\INDIR\\DEEP.TXT", "deep"},
      {"C:\\ABS.TXT", "<2>"},           {"C:\\UP.TXT", "<2>"},
      {"C:\\AROUND.TXT", "<2>"},        {"C:\\OUTDIR\\SECRET.TXT", "<3>"},
      {"C:\\NULL.DAT", "<2>"},          {"C:\\SUB\\A\\REAL.TXT", "<3>"},
      {"C:\\SUB\\UP\\REAL.TXT", "<3>"}, {"C:\\SUB\\A\\B\\A\\DEEP.TXT", "<3>"},
      {"C:\\ABSIN.TXT", "deep"},        {"C:\\NEAR.TXT", "<2>"},
      {"C:\\ROOT\\REAL.TXT", "<3>"},
  };
  for (const auto& c : cases) EXPECT_EQ(test::DosFileText(c.path), c.content) << c.path;
  EXPECT_EQ(dos::ChDir("C:\\INDIR"), 0);
  EXPECT_EQ(dos::ChDir("C:\\OUTDIR"), dos::kPathNotFound);
  EXPECT_EQ(dos::ChDir("C:\\SUB\\A"), dos::kPathNotFound);
}

TEST_P(LinksTest, NothingIsWrittenOrMadeThroughALinkThatLeaves) {
  // A read of such a link reports a missing file, but a write reports access denied, since the
  // name is taken on the host.
  for (const char* path : {"C:\\ABS.TXT", "C:\\UP.TXT", "C:\\DANGLE.TXT", "C:\\NULL.DAT", "C:\\NEAR.TXT"}) {
    dos::File file(path);
    EXPECT_EQ(file.Rewrite(1), dos::kAccessDenied) << path;
    EXPECT_EQ(file.Reset(dos::FileMode::ReadWrite, 1), dos::kAccessDenied) << path;
  }
  EXPECT_EQ(dos::MkDir("C:\\OUTDIR"), dos::kAccessDenied);
  EXPECT_EQ(dos::MkDir("C:\\OUTDIR\\NEW"), dos::kPathNotFound);
  EXPECT_EQ(test::ReadHostFile(outside / "SECRET.TXT"), "secret");
  EXPECT_EQ(test::ReadHostFile(drives.Root() / "CX/NEAR.TXT"), "next door");
  // SECRET.TXT is the single entry expected. NEW.TXT would be a second one if Rewrite had followed
  // DANGLE.TXT.
  EXPECT_EQ(std::distance(fs::directory_iterator(outside), fs::directory_iterator()), 1)
      << "nothing made outside";
}

TEST_P(LinksTest, ADanglingLinkInsideMakesItsTargetInside) {
  dos::File file("C:\\LATER.TXT");
  ASSERT_EQ(file.Rewrite(1), 0);
  unsigned written = 0;
  ASSERT_EQ(file.BlockWrite("made", 4, written), 0);
  ASSERT_EQ(file.Close(), 0);
  EXPECT_EQ(test::ReadHostFile(drives.Host('C', "SUB/LATER.TXT")), "made");
}

// A held folder opens what its paths open and refuses what they refuse, also where the
// folder's kept listing is older than an entry that became a link since.
TEST_P(LinksTest, AHeldFolderFollowsOnlyTheLinksItsPathsFollow) {
  for (const char* path : {"C:\\IN.TXT", "C:\\INDIR\\DEEP.TXT", "C:\\ABS.TXT", "C:\\UP.TXT", "C:\\AROUND.TXT",
                           "C:\\OUTDIR\\SECRET.TXT", "C:\\NULL.DAT", "C:\\SUB\\A\\REAL.TXT", "C:\\ABSIN.TXT",
                           "C:\\NEAR.TXT", "C:\\SUB\\DEEP.TXT", "C:\\MISSING.TXT"}) {
    EXPECT_EQ(HeldFileText(path), test::DosFileText(path)) << path;
  }
  for (const char* name : {"ABS.TXT", "UP.TXT", "DANGLE.TXT", "NULL.DAT", "NEAR.TXT"}) {
    const dos::Folder root("C:");
    dos::File file(root, name);
    EXPECT_EQ(file.Rewrite(1), dos::kAccessDenied) << name;
    EXPECT_EQ(file.Reset(dos::FileMode::ReadWrite, 1), dos::kAccessDenied) << name;
  }
  EXPECT_EQ(test::ReadHostFile(outside / "SECRET.TXT"), "secret");

  // The order matters: both files must be plain when the find lists SUB and become links only
  // afterwards, so that the kept listing is out of date when they are opened.
  drives.Write('C', "SUB\\NOTE.TXT", "note");
  const dos::KeepListings listings;
  EXPECT_EQ(Names("C:\\SUB\\*.*").size(), 4u) << "the listing that tells DEEP.TXT and NOTE.TXT plain files";
  fs::remove(drives.Host('C', "SUB/DEEP.TXT"));
  Link((outside / "SECRET.TXT").string(), "SUB/DEEP.TXT");
  fs::remove(drives.Host('C', "SUB/NOTE.TXT"));
  Link("../REAL.TXT", "SUB/NOTE.TXT");
  EXPECT_EQ(HeldFileText("C:\\SUB\\DEEP.TXT"), "<5>") << "a link out, where a plain file was listed";
  EXPECT_EQ(HeldFileText("C:\\SUB\\NOTE.TXT"), "inside") << "a link up the drive, looked up from the root";
  EXPECT_EQ(test::ReadHostFile(outside / "SECRET.TXT"), "secret");
}

INSTANTIATE_TEST_SUITE_P(Resolution, LinksTest, testing::Values(true, false),
                         [](const auto& info) { return info.param ? "Openat2" : "ComponentWalk"; });

#ifndef _WIN32  // a Windows folder holds no FIFO, and no permission bits to lock one with

TEST(SpecialFiles, AFifoIsNeverListedAndNeverBlocksAnOpen) {
  test::TempDrives drives;
  drives.Map('C');
  drives.Write('C', "PLAIN.TXT", "x");
  // Opening a FIFO normally waits for a program at its other end, so an open that did not refuse
  // it first could hang the test.
  ASSERT_EQ(mkfifo(drives.Host('C', "PIPE.DAT").c_str(), 0666), 0);
  EXPECT_EQ(Names("C:\\*.*"), (std::vector<std::string>{"PLAIN.TXT"}));
  dos::SearchRec rec;
  EXPECT_EQ(dos::FindFirst("C:\\PIPE.DAT", dos::faAnyFile, rec), dos::kFileNotFound);
  dos::File file("C:\\PIPE.DAT");
  for (dos::FileMode mode : {dos::FileMode::ReadOnly, dos::FileMode::WriteOnly, dos::FileMode::ReadWrite}) {
    EXPECT_EQ(file.Reset(mode, 1), dos::kAccessDenied);
    EXPECT_FALSE(file.IsOpen());
  }
  EXPECT_EQ(file.Rewrite(1), dos::kAccessDenied);
}

TEST(UnreadableFolder, AFindInItReportsAccessDenied) {
  test::TempDrives drives;
  drives.Map('C');
  drives.Write('C', "LOCKED\\FILE.TXT");
  // Mode 0311 lets others enter the folder but not read its names.
  ASSERT_EQ(chmod(drives.Host('C', "LOCKED").c_str(), 0311), 0);
  const auto findCode = [] {
    dos::SearchRec rec;
    return static_cast<int>(dos::FindFirst("C:\\LOCKED\\*.*", dos::faAnyFile, rec));
  };
  // The folders above must be open to the unprivileged user. Otherwise the find could fail on the
  // way instead of at LOCKED. The find runs without privileges because root may read any folder
  // whatever its mode.
  ASSERT_EQ(chmod(drives.Root().c_str(), 0755), 0);
  ASSERT_EQ(chmod(drives.Host('C').c_str(), 0755), 0);
  const int code = test::RunUnprivileged(findCode);
  if (code == test::kCannotDropPrivileges) GTEST_SKIP() << "no unprivileged user to drop to";
  EXPECT_EQ(code, dos::kAccessDenied);
}

#endif

}  // namespace
