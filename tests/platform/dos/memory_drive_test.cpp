/*
 * Takes the DOS calls for folders, files and searches through a drive with no host files behind
 * it, to show that they do not depend on a host folder. The single test is one running story, in
 * which each step builds on the folder, file and current directory left by the steps before, so
 * its order matters.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/dos/directories.h"
#include "platform/dos/drive_table.h"
#include "platform/dos/file.h"
#include "platform/dos/find.h"
#include "platform/mapping/host_paths.h"
#include "support/memory_drive.h"

namespace {

std::vector<std::string> Names(const std::string& pattern) {
  std::vector<std::string> names;
  dos::SearchRec rec;
  for (int found = dos::FindFirst(pattern, dos::faAnyFile, rec); found == 0; found = dos::FindNext(rec)) {
    names.push_back(rec.Name);
  }
  return names;
}

class MemoryDriveTest : public testing::Test {
 protected:
  void SetUp() override { dos::Drives().Map('M', std::make_shared<test::MemoryDrive>()); }
  void TearDown() override { dos::InstallDrives(std::move(saved_)); }

 private:
  // This initializer runs before SetUp: it installs an empty drive table and keeps the one that
  // was in place. TearDown moves that one back, so drive M does not outlive the test.
  dos::DriveTable saved_ = dos::InstallDrives(dos::DriveTable{});
};

TEST_F(MemoryDriveTest, TheDosLayerWorksOnADriveWithoutHostEntries) {
  ASSERT_EQ(dos::MkDir("M:\\DOCS"), 0);
  EXPECT_EQ(dos::MkDir("M:\\docs"), dos::kAlreadyExists);
  ASSERT_EQ(dos::ChDir("M:\\docs"), 0);
  EXPECT_EQ(dos::GetDir(), "M:\\DOCS");
  // The bare name lands in the current directory, M:\\DOCS, where the searches below expect it.
  dos::File file("NOTE.TXT");
  ASSERT_EQ(file.Rewrite(1), 0);
  unsigned count = 0;
  ASSERT_EQ(file.BlockWrite("hello", 5, count), 0);
  ASSERT_EQ(file.Close(), 0);
  EXPECT_EQ(dos::File("BAD NAME.TXT").Rewrite(1), dos::kPathNotFound);

  // RAMDISK is the volume label, listed because faAnyFile includes the label bit.
  EXPECT_EQ(Names("M:\\*.*"), (std::vector<std::string>{"RAMDISK", "DOCS"}));
  EXPECT_EQ(Names("M:\\DOCS\\*.TXT"), (std::vector<std::string>{"NOTE.TXT"}));
  EXPECT_EQ(Names("M:\\DOCS\\*.*"), (std::vector<std::string>{".", "..", "NOTE.TXT"}));
  ASSERT_EQ(file.Reset(dos::FileMode::ReadOnly, 1), 0);
  char buffer[16];
  ASSERT_EQ(file.BlockRead(buffer, sizeof buffer, count), 0);
  EXPECT_EQ(std::string(buffer, count), "hello");
  EXPECT_TRUE(dos::SameFile("M:\\DOCS\\NOTE.TXT", "note.txt"));
  std::string hostPath;
  EXPECT_EQ(mapping::HostPath("M:\\DOCS\\NOTE.TXT", hostPath), dos::kAccessDenied)
      << "no host file stands behind it";

  // Removal is refused twice, first because DOCS is the current directory and then because it
  // still holds NOTE.TXT.
  EXPECT_EQ(dos::RmDir("M:\\DOCS"), dos::kCurrentDirectory);
  ASSERT_EQ(dos::ChDir("\\"), 0);
  EXPECT_EQ(dos::RmDir("M:\\DOCS"), dos::kAccessDenied);
  EXPECT_EQ(dos::Erase("M:\\DOCS\\NOTE.TXT"), 0);
  EXPECT_EQ(dos::RmDir("M:\\DOCS"), 0);
  EXPECT_EQ(Names("M:\\*.*"), (std::vector<std::string>{"RAMDISK"}));
}

}  // namespace
