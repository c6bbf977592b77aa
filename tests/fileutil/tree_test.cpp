/*
 * Exercises the directory helpers of fileutil (creating a path, adding up a tree's file sizes,
 * deleting a tree) through DOS paths on temporary drives. Each fixture maps its drive letters
 * first; a test then lays out files through `drives.Write`, calls the helper with a backslash path
 * and checks the outcome through its return value or on the host side through `drives.Host`. File
 * sizes are chosen so that a total shows which files were counted. Expected numbers such as 3, 5
 * and 183 are DOS error codes.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <string_view>

#include "fileutil/fileutil.h"
#include "platform/dos/dos_error.h"
#include "support/app_test.h"
#include "support/dos_files.h"
#include "support/message_pass.h"
#include "support/scripted_ui.h"
#include "support/temp_drives.h"
#ifndef _WIN32
#include "support/unprivileged.h"
#endif

namespace {

namespace fs = std::filesystem;

class ForceDirTest : public testing::Test {
 protected:
  void SetUp() override {
    // C: takes new folders, while creating one on D: fails with 5. The plain file C:\FILE stands
    // where a folder level would have to go.
    drives.Map('C');
    drives.Map('D', true);
    drives.Write('C', "FILE");
  }
  test::TempDrives drives;
  // ForceDir is given only a path, yet its message box ends up in this object's log, so the object
  // has to live as long as the test.
  test::ScriptedUi ui;
};

TEST_F(ForceDirTest, CreatesEveryMissingLevel) {
  EXPECT_EQ(fileutil::ForceDir("C:\\A\\B\\C"), 0);
  EXPECT_TRUE(fs::is_directory(drives.Host('C', "A/B/C")));
  EXPECT_EQ(fileutil::ForceDir("C:\\A\\B\\C"), 0) << "183 counts as success";
  EXPECT_EQ(fileutil::ForceDir("C:\\X\\Y\\"), 0) << "one trailing backslash goes";
  EXPECT_TRUE(fs::is_directory(drives.Host('C', "X/Y")));
  EXPECT_EQ(fileutil::ForceDir("C:"), 0);
  EXPECT_EQ(fileutil::ForceDir("C:\\"), 0);
  EXPECT_TRUE(ui.Boxes().empty());
}

TEST_F(ForceDirTest, PathNotFoundShowsItsBoxOnceAfterTheLastCreation) {
  // C:\FILE cannot become a folder (5), so C:\FILE\SUB has no parent (3).
  EXPECT_EQ(fileutil::ForceDir("C:\\FILE\\SUB"), 3);
  // The log holds exactly one entry although two levels failed: the 5 for C:\FILE shows no box,
  // only the 3 for the level below it does.
  ASSERT_EQ(ui.Log(), (std::vector<std::string>{"box I/O error #3|Directory could not be created.|0x10"}));
  EXPECT_FALSE(ui.Boxes()[0].owned);
}

TEST_F(ForceDirTest, OtherFailuresAreReturnedSilently) {
  EXPECT_EQ(fileutil::ForceDir("C:\\FILE"), 5);
  EXPECT_EQ(fileutil::ForceDir("C:\\FILE\\..\\NEW"), 0) << "a later success does not undo the failure, 183 does";
  EXPECT_EQ(fileutil::ForceDir("D:\\NEW"), 5);
  EXPECT_TRUE(ui.Boxes().empty());
}

class DirSizeTest : public testing::Test {
 protected:
  void SetUp() override { drives.Map('D'); }
  test::TempDrives drives;
};

// A wide tree of 40 folders of 25 files of 10 bytes, counted for a copy command.
class CancellableDirSizeTest : public test::AppTest {
 protected:
  void SetUp() override {
    app.SetMessagePassInterval(std::chrono::nanoseconds(0));  // every poll is a pass
    drives.Map('D');
    for (int folder = 0; folder < 40; ++folder) {
      for (int file = 0; file < 25; ++file) {
        // 40 folders × 25 files × 10 bytes make the 10'000 that a complete count returns.
        drives.Write('D', "WIDE\\F" + std::to_string(folder) + "\\" + std::to_string(file) + ".DAT",
                     std::string(10, 'w'));
      }
    }
  }
};

TEST_F(CancellableDirSizeTest, ACancelRaisedInAMessagePassStopsTheCountAtItsNextPoll) {
  bool cancelled = false;
  int passes = 0;
  int passesAfterTheCancel = 0;
  // Passes 1 to 99 only count, the 100th raises the flag, and any pass after that is recorded
  // separately. That record must stay 0, so DirSize has to look at the flag again before it lets
  // another pass happen.
  const test::EveryMessagePass user([&] {
    if (cancelled) {
      ++passesAfterTheCancel;
    } else if (++passes == 100) {
      cancelled = true;
    }
  });
  // The flag changes while DirSize is running, so it must be read through a reference; a copy
  // would stay false and the total would reach 10'000. A cancelled count returns the part added up
  // so far.
  const std::int32_t counted = fileutil::DirSize("D:\\WIDE", "*.*", true, cancelled);
  EXPECT_TRUE(cancelled);
  EXPECT_GT(counted, 0);
  EXPECT_LT(counted, 10'000);
  EXPECT_EQ(passesAfterTheCancel, 0);
}

TEST_F(CancellableDirSizeTest, UncancelledItCountsTheWholeTreeWhileMessagesPass) {
  const bool cancelled = false;
  int passes = 0;
  const test::EveryMessagePass user([&] { ++passes; });
  EXPECT_EQ(fileutil::DirSize("D:\\WIDE", "*.*", true, cancelled), 10'000);
  // More than 40 passes for 40 folders means that polling once per folder would not be enough.
  EXPECT_GT(passes, 40) << "the window stays answerable through the count";
}

TEST_F(DirSizeTest, LeavesOutSetupProgramsHiddenAndSystemFiles) {
  drives.Write('D', "DISK\\SETUP.EXE", std::string(1000, 's'));
  drives.Write('D', "DISK\\README.TXT", std::string(200, 'r'));
  drives.Write('D', "DISK\\SUB\\DATA.BIN", std::string(50, 'd'));
  // 200 + 50 = 250 without the setup program; its 1000 bytes give 1250 when it is not left out.
  // The doubled trailing backslash makes no difference.
  EXPECT_EQ(fileutil::DirSize("D:\\DISK", "*.*", true), 250);
  EXPECT_EQ(fileutil::DirSize("D:\\DISK\\\\", "*.*", true), 250);
  EXPECT_EQ(fileutil::DirSize("D:\\DISK", "*.*", false), 1250);

  // 0x20 is the archive bit, joined here by hidden (0x02), system (0x04) or read-only (0x01). Only
  // the read-only file is added: 250 + 11 = 261.
  test::SetDosAttrib(drives.Write('D', "DISK\\HIDDEN.DAT", std::string(7, 'h')), 0x22);
  test::SetDosAttrib(drives.Write('D', "DISK\\SYSTEM.DAT", std::string(9, 'y')), 0x24);
  test::SetDosAttrib(drives.Write('D', "DISK\\RDONLY.DAT", std::string(11, 'o')), 0x21);
  EXPECT_EQ(fileutil::DirSize("D:\\DISK", "*.*", true), 261);
}

TEST_F(DirSizeTest, SetupNamesAnywhereInTheName) {
  drives.Write('D', "DISK\\MYSETUP.EXE", std::string(100, 'm'));
  drives.Write('D', "DISK\\SETUP32.EXE", std::string(30, 'm'));
  // A folder with a setup program's name is left out together with its contents. Only SETUP.INF is
  // left with skipping on, as it is no .EXE; without skipping the sum is 100 + 30 + 10 + 1 = 141.
  drives.Write('D', "DISK\\SETUP.EXE\\INNER.BIN", std::string(10, 'i'));
  drives.Write('D', "DISK\\SETUP.INF", std::string(1, 'i'));
  EXPECT_EQ(fileutil::DirSize("D:\\DISK", "*.*", true), 1);
  EXPECT_EQ(fileutil::DirSize("D:\\DISK", "*.*", false), 141);
}

TEST_F(DirSizeTest, TheMaskAppliesToSubdirectoriesToo) {
  drives.Write('D', "MANUAL\\ONE.PDF", std::string(300, '1'));
  drives.Write('D', "MANUAL\\TWO.PDF", std::string(20, '2'));
  drives.Write('D', "MANUAL\\NOTES.TXT", std::string(5, 'n'));
  drives.Write('D', "MANUAL\\DOCS\\MORE.PDF", std::string(4000, 'm'));
  drives.Write('D', "MANUAL\\OLD.PDF\\INNER.PDF", std::string(1, 'i'));
  // DOCS does not match *.PDF, so its 4000 bytes are missed, while the folder OLD.PDF matches and
  // is entered: 300 + 20 + 1 = 321.
  EXPECT_EQ(fileutil::DirSize("D:\\MANUAL", "*.PDF", true), 321);
}

TEST_F(DirSizeTest, MissingDirectoryCountsNothing) {
  EXPECT_EQ(fileutil::DirSize("D:\\NOSUCH", "*.*", true), 0);
  EXPECT_EQ(fileutil::DirSize("Q:\\NOSUCH", "*.*", true), 0);
}

#ifndef _WIN32  // a Windows folder has no permission bits to lock it with
TEST_F(DirSizeTest, AFolderThatCannotBeReadRaisesTheIoError) {
  drives.Write('D', "DISK\\README.TXT", "r");
  drives.Write('D', "DISK\\LOCKED\\DATA.BIN", "d");
  const fs::path locked = drives.Host('D', "DISK/LOCKED");
  // The unprivileged user may pass through the test's folders, but not read LOCKED.
  fs::permissions(drives.Root(), fs::perms::owner_all | fs::perms::group_exec | fs::perms::others_exec);
  fs::permissions(locked, fs::perms::none);
  // Permission bits do not stop root, so the count runs as another user, and the code of the I/O
  // error it raises comes back as the result.
  const int code = test::RunUnprivileged(
      [] { return test::IoErrorCodeOf([] { fileutil::DirSize("D:\\DISK", "*.*", true); }); });
  // Access is given back before the skip below can leave the test, so LOCKED is not left closed on
  // either way out.
  fs::permissions(locked, fs::perms::owner_all);
  if (code == test::kCannotDropPrivileges) GTEST_SKIP() << "no user that permission bits stop";
  EXPECT_EQ(code, dos::kAccessDenied);
}
#endif

class DeleteTreeTest : public testing::Test {
 protected:
  void SetUp() override {
    drives.Map('A');
    drives.Write('A', "X");
    drives.Write('A', "KEEP.TXT");
    // Paths without a drive letter, such as "\\" or an empty one, refer to the current drive.
    // Making that A: lets the two files show whether a refused call deleted anything.
    drives.SetCurrent('A');
  }
  test::TempDrives drives;
};

TEST_F(DeleteTreeTest, RefusesDriveRootsAndEmptyPaths) {
  for (const char* path : {"A:", "A:\\", "A:\\\\", "A:X", "", "\\", "\\\\\\"})
    EXPECT_FALSE(fileutil::DeleteTree(path)) << path;
  EXPECT_TRUE(fs::exists(drives.Host('A', "X")));
  EXPECT_TRUE(fs::exists(drives.Host('A', "KEEP.TXT")));
}

TEST_F(DeleteTreeTest, ARefusedFileKeepsTheFoldersAboveIt) {
  drives.Write('A', "TREE\\ONE.TXT");
  drives.Write('A', "TREE\\GONE\\TWO.TXT");
  // 0x21 marks the file read-only, which is what makes its deletion fail. Its siblings and the
  // GONE branch must still be erased, so one failure does not end the walk.
  test::SetDosAttrib(drives.Write('A', "TREE\\KEPT\\DEEP\\LOCKED.TXT"), 0x21);
  drives.Write('A', "TREE\\KEPT\\DEEP\\FREE.TXT");
  drives.Write('A', "TREE\\KEPT\\OTHER.TXT");
  EXPECT_FALSE(fileutil::DeleteTree("A:\\TREE"));
  EXPECT_FALSE(fs::exists(drives.Host('A', "TREE/ONE.TXT")));
  EXPECT_FALSE(fs::exists(drives.Host('A', "TREE/GONE")));
  EXPECT_FALSE(fs::exists(drives.Host('A', "TREE/KEPT/OTHER.TXT")));
  EXPECT_FALSE(fs::exists(drives.Host('A', "TREE/KEPT/DEEP/FREE.TXT")));
  EXPECT_TRUE(fs::exists(drives.Host('A', "TREE/KEPT/DEEP/LOCKED.TXT")));
}

TEST_F(DeleteTreeTest, HiddenFilesAreNotSeenAndKeepTheirFolder) {
  test::SetDosAttrib(drives.Write('A', "TREE\\SECRET.TXT"), 0x22);
  // The search passes over the hidden file, so TREE is not empty when it is to be removed, and the
  // call returns false.
  EXPECT_FALSE(fileutil::DeleteTree("A:\\TREE\\"));
  EXPECT_TRUE(fs::exists(drives.Host('A', "TREE/SECRET.TXT")));
}

TEST_F(DeleteTreeTest, RemovesAWholeTree) {
  drives.Write('A', "TREE\\SUB\\DEEP\\FILE.TXT");
  EXPECT_TRUE(fileutil::DeleteTree("A:\\TREE"));
  EXPECT_FALSE(fs::exists(drives.Host('A', "TREE")));
  EXPECT_FALSE(fileutil::DeleteTree("A:\\TREE")) << "a missing directory";
}

// D:\ORV22\DISK1\XX and folders A below it, down to a path of exactly 255 characters:
// a search pattern or a path that does not fit is neither searched nor entered.
class LongPathTest : public testing::Test {
 protected:
  static constexpr int kDeepest = 119;

  // The base path has 17 characters and each level adds 2, so 119 levels give 17 + 238 = 255.
  static std::string Dos(int levels, std::string_view name = {}) {
    std::string path = "D:\\ORV22\\DISK1\\XX";
    for (int i = 0; i < levels; ++i) path += "\\A";
    if (!name.empty()) path.append(1, '\\').append(name);
    return path;
  }
  static std::string Host(int levels, std::string_view name = {}) {
    // Cuts off the three characters of "D:\" because the drive is passed separately to the
    // `drives` methods.
    std::string path = Dos(levels, name).substr(3);
    std::replace(path.begin(), path.end(), '\\', '/');
    return path;
  }

  void SetUp() override {
    drives.Map('D');
    ASSERT_EQ(Dos(kDeepest).size(), 255u);
    ASSERT_EQ((Dos(117) + "\\*.*").size(), 255u) << "the deepest pattern that fits";
    drives.MakeDir('D', Host(kDeepest));
    for (const File& file : kFiles) drives.Write('D', Host(file.levels, file.name), std::string(file.size, 'x'));
  }

  struct File {
    int levels;
    const char* name;
    std::size_t size;
    bool reached;  // its folder is searched and its path fits
  };
  static constexpr File kFiles[] = {
      {0, "F.TXT", 1, true},   {116, "G", 10, true},     {117, "H", 100, true},
      {118, "I", 1000, false}, {119, "J", 10000, false},
  };
  test::TempDrives drives;
};

TEST_F(LongPathTest, DirSizeCountsTheFoldersThatCanBeSearched) {
  std::int32_t reached = 0;
  for (const File& file : kFiles) reached += file.reached ? static_cast<std::int32_t>(file.size) : 0;
  EXPECT_EQ(fileutil::DirSize(Dos(0), "*.*", true), reached);
  EXPECT_EQ(fileutil::DirSize(Dos(118), "*.*", true), 0) << "its pattern does not fit";
  EXPECT_EQ(fileutil::DirSize(Dos(kDeepest), "*.*", true), 0);
}

TEST_F(LongPathTest, DeleteTreeErasesWhatItCanReachAndKeepsTheRest) {
  EXPECT_FALSE(fileutil::DeleteTree(Dos(0)));
  for (const File& file : kFiles) {
    EXPECT_EQ(fs::exists(drives.Host('D', Host(file.levels, file.name))), !file.reached) << file.name;
  }
  EXPECT_TRUE(fs::is_directory(drives.Host('D', Host(kDeepest))));
  // The failure is told by the return value alone; no I/O error is left pending for the next
  // caller of IOResult.
  EXPECT_EQ(dos::IOResult(), 0);
}

}  // namespace
