/*
 * Checks the DOS codes that directory and erase calls return on a writable C: and a read-only D:,
 * both rebuilt for each test. Rows of a table run in order on the same disk, so an earlier row can
 * prepare a later one. Checks on the host files afterwards confirm that the codes match what
 * really happened.
 */
#include <gtest/gtest.h>

#include "platform/dos/directories.h"
#include "platform/dos/dos_error.h"
#include "platform/dos/drive_table.h"
#include "support/temp_drives.h"

namespace {

class DirectoriesTest : public testing::Test {
 protected:
  void SetUp() override {
    drives.Map('C');
    drives.Map('D', true);
    drives.MakeDir('C', "FULL");
    drives.Write('C', "FULL\\FILE.TXT");
    drives.MakeDir('C', "EMPTY");
    drives.Write('C', "FILE.TXT");
    // 0x01 is the DOS read-only attribute, which makes Erase refuse this file although C: is
    // writable.
    test::SetDosAttrib(drives.Write('C', "LOCKED.TXT"), 0x01);
    drives.MakeDir('D', "ONCD");
    drives.Write('D', "CD.TXT");
    drives.SetCurrent('C');
  }
  test::TempDrives drives;
};

TEST_F(DirectoriesTest, MkDirCodes) {
  // The first row creates NEW, so the next two meet a duplicate, the second of them in lower case.
  // A file in the way gives access denied instead of already exists.
  const struct {
    const char* path;
    int code;
  } cases[] = {
      {"C:\\NEW", 0},
      {"C:\\NEW", dos::kAlreadyExists},
      {"C:\\new", dos::kAlreadyExists},
      {"C:\\", dos::kAlreadyExists},
      {"C:\\FILE.TXT", dos::kAccessDenied},
      {"C:\\NO\\NEW", dos::kPathNotFound},
      {"D:\\NEW", dos::kAccessDenied},
      {"Q:\\NEW", dos::kInvalidDrive},
      {"C:\\BAD NAME", dos::kPathNotFound},
  };
  for (const auto& c : cases) EXPECT_EQ(dos::MkDir(c.path), c.code) << c.path;
  EXPECT_TRUE(std::filesystem::is_directory(drives.Host('C', "NEW")));
}

TEST_F(DirectoriesTest, RmDirCodes) {
  // Makes EMPTY the current directory, which RmDir refuses with 16 even though nothing is in it.
  ASSERT_EQ(dos::ChDir("C:\\EMPTY"), 0);
  const struct {
    const char* path;
    int code;
  } cases[] = {
      {"C:\\FULL", dos::kAccessDenied},   {"C:\\EMPTY", 16},
      {"C:\\NOSUCH", dos::kPathNotFound}, {"C:\\FILE.TXT", dos::kPathNotFound},
      {"C:\\", dos::kAccessDenied},       {"D:\\ONCD", dos::kAccessDenied},
  };
  for (const auto& c : cases) EXPECT_EQ(dos::RmDir(c.path), c.code) << c.path;
  // Leaving the directory is what allows the same RmDir to succeed next.
  ASSERT_EQ(dos::ChDir("C:\\"), 0);
  EXPECT_EQ(dos::RmDir("C:\\EMPTY"), 0);
  EXPECT_FALSE(std::filesystem::exists(drives.Host('C', "EMPTY")));
}

TEST_F(DirectoriesTest, EraseCodes) {
  // The second row needs the first to have deleted the file. A missing file and a missing folder
  // on the way to it give different codes.
  const struct {
    const char* path;
    int code;
  } cases[] = {
      {"C:\\FILE.TXT", 0},
      {"C:\\FILE.TXT", dos::kFileNotFound},
      {"C:\\NO\\FILE.TXT", dos::kPathNotFound},
      {"C:\\LOCKED.TXT", dos::kAccessDenied},
      {"C:\\FULL", dos::kAccessDenied},
      {"D:\\CD.TXT", dos::kAccessDenied},
  };
  for (const auto& c : cases) EXPECT_EQ(dos::Erase(c.path), c.code) << c.path;
  EXPECT_TRUE(std::filesystem::exists(drives.Host('C', "LOCKED.TXT")));
  EXPECT_TRUE(std::filesystem::exists(drives.Host('D', "CD.TXT")));
}

}  // namespace
