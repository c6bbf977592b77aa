// The file checks and the tree sizes on the demo CD as an image give what they give on
// the folder it was made from.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "fileutil/fileutil.h"
#include "support/cd_image.h"
#include "support/temp_drives.h"

namespace {

namespace fs = std::filesystem;

// The demo CD as a folder on D: and as an image of it on E:.
class CdImageTest : public testing::Test {
 protected:
  void SetUp() override {
    if (!test::HaveXorriso()) GTEST_FAIL() << "xorriso is not installed (scripts/test installs it)";
    ASSERT_TRUE(test::MapCd(drives, 'D', ORV_DEMOCD, test::CdMedium::Folder));
    ASSERT_TRUE(test::MapCd(drives, 'E', ORV_DEMOCD, test::CdMedium::Image));
  }
  test::TempDrives drives;
};

TEST_F(CdImageTest, FileCheckFindsWhatItFindsOnTheFolder) {
  const struct {
    const char* name;  // below the CD's root
    std::int16_t result;
  } cases[] = {
      {"\\ORV3\\DISK1\\SETUP.EXE", 0},
      {"\\ORVQUILL\\SETUP.EXE", 0},
      {"\\orvvant\\setup.exe", 0},
      {"\\ORVMARL\\SETUP.EXE", 0},
      {"\\ORV22\\DISK1\\*.INF", 0},
      {"\\ACROBAT\\*.EXE", 0},
      {"\\ORV3", -2},
      {"\\ORV3\\*.EXE", -18},
      {"\\ORV3\\DISK8\\SETUP.EXE", -3},
      {"\\ORV3\\DISK1\\SETUP.BAT", -2},
      {"\\ORV3\\MANUAL\\*.PDF", 0},
      {"\\NOSUCH\\*.*", -3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(fileutil::FileCheck(std::string("D:") + c.name), c.result);
    EXPECT_EQ(fileutil::FileCheck(std::string("E:") + c.name), c.result);
    EXPECT_EQ(fileutil::DosResult, c.result);
  }
}

// The bytes of the host files below a folder whose names match the mask's extension,
// setup programs left out when asked.
std::int32_t HostSize(const fs::path& folder, const std::string& extension, bool skipSetup) {
  std::int32_t total = 0;
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(folder)) {
    const std::string name = entry.path().filename().string();
    if (skipSetup && name.find("SETUP") != std::string::npos && name.ends_with(".EXE")) continue;
    if (entry.is_regular_file() && (extension.empty() || entry.path().extension() == extension)) {
      total += static_cast<std::int32_t>(entry.file_size());
    }
  }
  return total;
}

TEST_F(CdImageTest, DirSizeCountsWhatItCountsOnTheFolder) {
  const struct {
    const char* dir;  // below the CD's root
    const char* mask;
    bool skipSetup;
  } cases[] = {
      {"ORV3\\DISK1", "*.*", true},     {"ORV3\\DISK1", "*.*", false}, {"ORV3\\DISK2", "*.*", true},
      {"ORV3\\DISK7", "*.*", true},     {"ORV22\\DISK5", "*.*", true}, {"ORV3\\MANUAL", "*.PDF", true},
      {"ORV22\\MANUAL", "*.PDF", true}, {"ORV3", "*.*", false},        {"", "*.*", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.dir) + " " + c.mask);
    const std::string mask(c.mask);
    const std::int32_t expected =
        HostSize(drives.Host('D', c.dir), mask == "*.*" ? "" : mask.substr(1), c.skipSetup);
    EXPECT_GT(expected, 0);
    EXPECT_EQ(fileutil::DirSize(std::string("D:\\") + c.dir, c.mask, c.skipSetup), expected);
    EXPECT_EQ(fileutil::DirSize(std::string("E:\\") + c.dir, c.mask, c.skipSetup), expected);
  }
}

}  // namespace
