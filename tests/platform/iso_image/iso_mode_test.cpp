/*
 * Checks how the owner's execute permission shows through DOS paths, first for files in a CD image
 * mapped as D:, then for a host folder mapped as E:, where the permission can also be granted.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "platform/dos/drive_table.h"
#include "platform/mapping/host_paths.h"
#include "platform/mapping/open_drive.h"
#include "support/cd_image.h"
#include "support/temp_drives.h"

namespace {

namespace fs = std::filesystem;

// The Rock Ridge mode of an image says which files their owner may run; an image
// without it has none.
TEST(IsoModeTest, AFileMarkedExecutableOnTheImageIsExecutable) {
  if (!test::HaveXorriso()) GTEST_FAIL() << "xorriso is not installed (scripts/test installs it)";
  test::TempDrives drives;
  const fs::path tree = drives.Root() / "tree";
  fs::create_directories(tree / "ORVQUILL");
  std::ofstream(tree / "ORVQUILL/SETUP.EXE") << "#!/bin/sh\n";
  std::ofstream(tree / "ORVQUILL/README.TXT") << "text\n";
  // Only SETUP.EXE gets the owner's execute bit; README.TXT keeps the mode it was created with, so
  // the two files differ in what the image records.
  fs::permissions(tree / "ORVQUILL/SETUP.EXE", fs::perms::owner_all);
  const fs::path image = drives.Root() / "rr.iso";
  test::MakeCdImage(tree, image);
  std::string why;
  std::shared_ptr<dos::Drive> drive = mapping::OpenDrive(image.string(), true, why);
  ASSERT_NE(drive, nullptr) << why;
  dos::Drives().Map('D', std::move(drive), image.string());

  EXPECT_TRUE(mapping::IsHostExecutable("D:\\ORVQUILL\\SETUP.EXE"));
  EXPECT_FALSE(mapping::IsHostExecutable("D:\\ORVQUILL\\README.TXT"));
  // On a folder the execute bits mean permission to search it, so they must not make it count as a
  // program.
  EXPECT_FALSE(mapping::IsHostExecutable("D:\\ORVQUILL"));
  EXPECT_EQ(mapping::MakeHostExecutable("D:\\ORVQUILL\\README.TXT"), dos::kAccessDenied)
      << "an image has no host file";
}

#ifndef _WIN32  // Windows keeps no execute permission of a file
TEST(IsoModeTest, MakingAHostFileExecutable) {
  test::TempDrives drives;
  drives.Map('E');
  const fs::path file = drives.Write('E', "SETUP.EXE", "#!/bin/sh\n");
  // Setting the exact mode 0600 takes the umask out of the result compared below.
  fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write);
  EXPECT_FALSE(mapping::IsHostExecutable("E:\\SETUP.EXE"));
  EXPECT_EQ(mapping::MakeHostExecutable("E:\\SETUP.EXE"), dos::kOk);
  EXPECT_TRUE(mapping::IsHostExecutable("E:\\SETUP.EXE"));
  // 0600 plus the owner's execute bit is 0700; group and others gain nothing.
  EXPECT_EQ(fs::status(file).permissions(), fs::perms::owner_all);
  EXPECT_EQ(mapping::MakeHostExecutable("E:\\NONE.EXE"), dos::kFileNotFound);
}
#endif

}  // namespace
