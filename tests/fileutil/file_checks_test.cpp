/*
 * Exercises the DOS-style file lookups and file stamps in fileutil against temporary folders
 * mapped as drive letters. FileCheck returns its code and leaves the same value in the shared
 * fileutil::DosResult, negative on failure, while the stamp calls report through DosResult alone,
 * with positive codes.
 */
#include <gtest/gtest.h>

#include "fileutil/fileutil.h"
#include "platform/dos/dos_error.h"
#include "support/temp_drives.h"

namespace {

class FileCheckTest : public testing::Test {
 protected:
  void SetUp() override {
    drives.Map('D');
    drives.Write('D', "ORV3\\DISK1\\SETUP.EXE");
    // The attribute bytes combine archive (0x20) with read-only (0x01), hidden (0x02) or system
    // (0x04); only the last two keep a file from being found.
    test::SetDosAttrib(drives.Write('D', "RDONLY.EXE"), 0x21);
    test::SetDosAttrib(drives.Write('D', "HIDDEN.EXE"), 0x22);
    test::SetDosAttrib(drives.Write('D', "SYSTEM.EXE"), 0x24);
  }
  test::TempDrives drives;
};

TEST_F(FileCheckTest, OrdinaryFilesOnly) {
  const struct {
    const char* name;
    bool found;
  } cases[] = {
      {"D:\\ORV3\\DISK1\\SETUP.EXE", true},
      {"d:\\orv3\\disk1\\setup.exe", true},
      {"D:\\RDONLY.EXE", true},
      {"D:\\HIDDEN.EXE", false},
      {"D:\\SYSTEM.EXE", false},
      {"D:\\ORV3", false},
      {"D:\\ORV3\\DISK1\\*.EXE", true},
      {"D:\\ORV3\\DISK1\\S?TUP.*", true},
      {"D:\\H*.*", false},
  };
  for (const auto& c : cases) {
    const std::int16_t result = fileutil::FileCheck(c.name);
    EXPECT_EQ(result == 0, c.found) << c.name;
    EXPECT_EQ(fileutil::DosResult, result) << c.name;
  }
}

TEST_F(FileCheckTest, MissingNamesGiveTheNegatedCode) {
  // A missing folder gives DOS error 3, a mask without matches in an existing folder 18, and an
  // unmapped drive 15, each negated.
  EXPECT_EQ(fileutil::FileCheck("D:\\ORVQUILL\\SETUP.EXE"), -3);
  EXPECT_LT(fileutil::FileCheck("D:\\ORV3\\SETUP.EXE"), 0);
  EXPECT_EQ(fileutil::FileCheck("D:\\ORV3\\*.EXE"), -18);
  EXPECT_EQ(fileutil::FileCheck("Q:\\SETUP.EXE"), -15);
}

class FileStampTest : public testing::Test {
 protected:
  void SetUp() override {
    drives.Map('C');
    test::SetHostTime(drives.Write('C', "SOURCE.TXT", "x"), 1996, 2, 29, 12, 34, 57);
    drives.Write('C', "TARGET.TXT", "y");
  }
  test::TempDrives drives;
};

TEST_F(FileStampTest, CarriedFromOneFileToAnotherAndKeptAfterClosing) {
  dos::File source("C:\\SOURCE.TXT");
  ASSERT_EQ(source.Reset(dos::FileMode::ReadOnly, 1), 0);
  std::uint32_t stamp = 0;
  fileutil::GetFileStamp(source, stamp);
  EXPECT_EQ(fileutil::DosResult, 0);
  // DOS packs the date above the time, counting years from 1980 and seconds in pairs: 1996 becomes
  // 16, and 57 seconds become 28.
  EXPECT_EQ(stamp, ((16u << 9 | 2u << 5 | 29u) << 16) | (12u << 11 | 34u << 5 | 28u));

  dos::File target("C:\\TARGET.TXT");
  ASSERT_EQ(target.Reset(dos::FileMode::ReadWrite, 128), 0);
  fileutil::SetFileStamp(target, stamp);
  EXPECT_EQ(fileutil::DosResult, 0);
  ASSERT_EQ(target.Close(), 0);

  // Reopening shows that Close did not replace the stamp that was set.
  ASSERT_EQ(target.Reset(dos::FileMode::ReadOnly, 1), 0);
  std::uint32_t copied = 0;
  fileutil::GetFileStamp(target, copied);
  EXPECT_EQ(copied, stamp);
}

TEST_F(FileStampTest, RejectedHandleGivesZeroAndAPositiveCode) {
  dos::File never("C:\\SOURCE.TXT");
  dos::File missing("C:\\MISSING.TXT");
  EXPECT_NE(missing.Reset(), 0);
  // Takes the first failure's result, so the one pending at the end comes from the second Reset.
  dos::IOResult();
  ASSERT_EQ(missing.Reset(), dos::kFileNotFound);
  // Starts nonzero so that the zero checked below must come from the call.
  std::uint32_t stamp = 42;
  fileutil::GetFileStamp(never, stamp);
  EXPECT_EQ(stamp, 0u);
  EXPECT_GT(fileutil::DosResult, 0);
  fileutil::SetFileStamp(never, 0x21210000);
  EXPECT_GT(fileutil::DosResult, 0);
  EXPECT_EQ(dos::IOResult(), dos::kFileNotFound) << "the stamp calls leave the pending I/O result alone";
}

}  // namespace
