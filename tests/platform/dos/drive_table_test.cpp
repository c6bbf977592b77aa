/*
 * Exercises the shared drive table: how relative paths become absolute, how each drive keeps its
 * own directory, and how failures, medium changes and host folders are handled. The fixture maps a
 * writable C: and a read-only D: and makes C: current. ChDir, GetDir and MakeAbsolute all work on
 * that one table, so the order of calls within a test matters.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/dos/directories.h"
#include "platform/dos/dos_error.h"
#include "platform/dos/drive_table.h"
#include "platform/host_folder/host_folder_drive.h"
#include "support/temp_drives.h"

namespace {

class DrivesTest : public testing::Test {
 protected:
  void SetUp() override {
    drives.Map('C');
    drives.Map('D', true);
    drives.MakeDir('D', "ORV3\\DISK1");
    // "Long Folder" does not fit a DOS name, so tests reach it through its alias LONGFO~1.
    drives.MakeDir('D', "Long Folder\\sub");
    drives.MakeDir('C', "WORK");
    drives.SetCurrent('C');
  }
  test::TempDrives drives;
};

TEST_F(DrivesTest, MakeAbsoluteAgainstTheCurrentDriveAndDirectory) {
  drives.SetCurrent('D', "\\ORV3");
  dos::Drives().SetCurrentDir('C', "\\WORK");
  // With D: in \ORV3 and C: in \WORK, "C:X" gives C:\WORK\X, and surplus ".." steps stop at the
  // root. The drive letter is raised to upper case but names keep their case. Paths need not
  // exist, as with D:\A\B.
  const struct {
    const char* path;
    const char* absolute;
  } cases[] = {
      {"DISK1", "D:\\ORV3\\DISK1"},
      {"\\", "D:\\"},
      {"D:", "D:\\ORV3"},
      {"C:", "C:\\WORK"},
      {"C:X", "C:\\WORK\\X"},
      {"C:\\X\\", "C:\\X"},
      {"..\\..\\..", "D:\\"},
      {"\\..\\ORV3", "D:\\ORV3"},
      {".\\DISK1\\.", "D:\\ORV3\\DISK1"},
      {"D:\\A\\\\B", "D:\\A\\B"},
      {"d:\\orv3", "D:\\orv3"},
  };
  for (const auto& c : cases) {
    dos::DosPath path;
    ASSERT_EQ(dos::MakeAbsolute(c.path, path), 0) << c.path;
    EXPECT_EQ(path.ToString(), c.absolute) << c.path;
  }
  dos::DosPath path;
  EXPECT_EQ(dos::MakeAbsolute("Q:\\X", path), dos::kInvalidDrive);
}

TEST_F(DrivesTest, EveryDriveKeepsItsOwnDirectory) {
  ASSERT_EQ(dos::ChDir("C:\\WORK"), 0);
  ASSERT_EQ(dos::ChDir("D:\\orv3\\disk1"), 0);
  EXPECT_EQ(dos::GetDir(), "D:\\ORV3\\DISK1");
  // Drive numbers count from 1 for A:, so 3 is C: and 4 is D:. Without a number, GetDir reports
  // the current drive.
  EXPECT_EQ(dos::GetDir(3), "C:\\WORK");
  // A bare drive letter switches drives and keeps the directory stored for that drive.
  ASSERT_EQ(dos::ChDir("C:"), 0);
  EXPECT_EQ(dos::GetDir(), "C:\\WORK");
  EXPECT_EQ(dos::GetDir(4), "D:\\ORV3\\DISK1");
  EXPECT_EQ(dos::GetDir(1), "A:\\");
}

TEST_F(DrivesTest, ChDirThroughAliases) {
  ASSERT_EQ(dos::ChDir("D:\\LONGFO~1\\SUB"), 0);
  EXPECT_EQ(dos::GetDir(), "D:\\LONGFO~1\\SUB");
}

TEST_F(DrivesTest, ChDirFailures) {
  // Clears any failure still pending, since reading IOResult also resets it.
  dos::IOResult();
  EXPECT_EQ(dos::ChDir("Q:\\"), dos::kInvalidDrive);
  EXPECT_EQ(dos::Drives().CurrentDrive(), 'C');
  // The drive changes first, then the directory fails.
  EXPECT_EQ(dos::ChDir("D:\\ORV22\\DISK1"), dos::kPathNotFound);
  EXPECT_EQ(dos::Drives().CurrentDrive(), 'D');
  EXPECT_EQ(dos::GetDir(), "D:\\");
  drives.Write('D', "FILE.TXT");
  EXPECT_EQ(dos::ChDir("D:\\FILE.TXT"), dos::kPathNotFound);
  // The folder exists, but its long name is not accepted; only the alias works.
  EXPECT_EQ(dos::ChDir("D:\\LONG FOLDER"), dos::kPathNotFound);
  EXPECT_EQ(dos::IOResult(), dos::kPathNotFound) << "the latest failure is the pending one";
  EXPECT_EQ(dos::IOResult(), 0);
}

TEST_F(DrivesTest, NoPathReachesAboveADrive) {
  // Puts a real file beside C:'s host folder, so a ".." that escaped the root would find D.
  // Instead it stops at the root, where no D exists.
  drives.Write('C', "..\\D\\FILE.TXT");
  ASSERT_EQ(dos::ChDir("C:\\..\\..\\.."), 0);
  EXPECT_EQ(dos::GetDir(), "C:\\");
  EXPECT_EQ(dos::ChDir("C:\\..\\D"), dos::kPathNotFound);
  EXPECT_EQ(dos::MkDir("C:\\A/..\\X"), dos::kPathNotFound);
}

// A folder drive that notes what it is told about its medium.
class ToldDrive : public dos::HostFolderDrive {
 public:
  using HostFolderDrive::HostFolderDrive;
  // Records the call and reports success without running the base class code.
  dos::ErrorCode MediumChanged(const std::string& label) override {
    told.push_back("changed " + label);
    return dos::kOk;
  }
  void CommandEnded() override { told.push_back("ended"); }
  std::vector<std::string> told;
};

TEST_F(DrivesTest, MediumChangesGoToTheirLetterAndACommandsEndToEveryDrive) {
  // The test keeps its own shared pointers so it can read told after the table has received the
  // drives.
  auto a = std::make_shared<ToldDrive>(drives.Root().string(), false);
  auto b = std::make_shared<ToldDrive>(drives.Root().string(), false);
  dos::Drives().Map('A', a);
  dos::Drives().Map('B', b);
  dos::MediumChanged('A', "ORV3 DISK1");
  dos::MediumChanged('a', "ORV3 DISK2");
  // An unmapped letter and a plain folder drive must both take the notice without effect.
  dos::MediumChanged('Q', "ORV3 DISK3");
  dos::MediumChanged('C', "ORV3 DISK4");
  dos::CommandEnded();
  EXPECT_EQ(a->told, (std::vector<std::string>{"changed ORV3 DISK1", "changed ORV3 DISK2", "ended"}));
  EXPECT_EQ(b->told, (std::vector<std::string>{"ended"}));
  EXPECT_TRUE(std::filesystem::exists(drives.Host('C', "WORK"))) << "a folder drive is left as it is";
}

TEST(SetCurrentFromHost, LongestRootWinsAndTheRestBecomesDosNames) {
  // Needs its own drives, because D: has to lie inside C:'s folder here.
  test::TempDrives drives;
  const auto root = drives.Map('C');
  drives.MakeDir('C', "cd/My Disk/orv3");
  drives.MapTo('D', root / "cd");
  dos::DriveTable table = dos::Drives();
  // The path lies under both roots, and root/cd is the longer, so D: wins. The rest, "My
  // Disk/orv3", turns into \MYDISK~1\ORV3: the space is dropped and an alias formed.
  ASSERT_TRUE(dos::SetCurrentFromHost(table, (root / "cd/My Disk/orv3").string()));
  EXPECT_EQ(table.CurrentDrive(), 'D');
  EXPECT_EQ(table.CurrentDir('D'), "\\MYDISK~1\\ORV3");
  ASSERT_TRUE(dos::SetCurrentFromHost(table, root.string()));
  EXPECT_EQ(table.CurrentDrive(), 'C');
  EXPECT_EQ(table.CurrentDir('C'), "\\");
  // No drive here is rooted at "/", so a folder outside both roots has no DOS path.
  EXPECT_FALSE(dos::SetCurrentFromHost(table, "/somewhere/else"));
}

}  // namespace
