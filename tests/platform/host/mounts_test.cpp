/*
 * Checks how mount table text becomes mount points and types, first a line at a time, then as a
 * whole table read from a file. ParseMountLine is fed literal lines, while MountedFileSystems
 * reads a table written to a temporary folder. The table's path is state shared by the process:
 * SetMountTable swaps it and hands back the former one, which has to be put back.
 */
#include "platform/host/mounts.h"

#include <gtest/gtest.h>

#include <fstream>

#include "support/temp_drives.h"

namespace {

struct LineCase {
  const char* what;
  const char* line;
  bool parses;
  // Compared only when the line parses, so the refused cases leave it and the type empty.
  const char* point;
  const char* type;
};

TEST(MountsTest, EachLineGivesItsMountPointAndType) {
  const LineCase cases[] = {
      {"no optional fields", "22 1 8:1 / / rw,relatime - ext4 /dev/sda1 rw", true, "/", "ext4"},
      {"optional fields", "36 35 98:0 /mnt1 /mnt/parent rw,noatime master:1 shared:2 - ext3 /dev/root rw", true,
       "/mnt/parent", "ext3"},
      {"escaped blanks and backslashes", "40 22 11:0 / /media/u/ORV\\040CD\\134x ro - iso9660 /dev/sr0 ro", true,
       "/media/u/ORV CD\\x", "iso9660"},
      {"a lone backslash stays", "40 22 11:0 / /m\\x ro - udf /dev/sr0 ro", true, "/m\\x", "udf"},
      {"no separator", "40 22 11:0 / /mnt ro shared:1", false, "", ""},
      {"no type after the separator", "40 22 11:0 / /mnt ro -", false, "", ""},
      {"too few fields", "40 22 11:0 /", false, "", ""},
      {"empty", "", false, "", ""},
  };
  for (const LineCase& c : cases) {
    host::Mount mount;
    EXPECT_EQ(host::ParseMountLine(c.line, mount), c.parses) << c.what;
    if (!c.parses) continue;
    EXPECT_EQ(mount.point, c.point) << c.what;
    EXPECT_EQ(mount.type, c.type) << c.what;
  }
}

TEST(MountsTest, TheTableIsReadFromTheFileATestNames) {
  test::TempDrives drives;
  const std::filesystem::path table = drives.Root() / "mountinfo";
  std::ofstream(table) << "22 1 8:1 / / rw - ext4 /dev/sda1 rw\n"
                       << "nonsense\n"
                       << "41 22 11:0 / /mnt/cd ro - iso9660 /dev/sr0 ro\n";
  const std::string before = host::SetMountTable(table.string());
  const std::vector<host::Mount> mounts = host::MountedFileSystems();
  host::SetMountTable((drives.Root() / "none").string());
  const bool noneWhenUnreadable = host::MountedFileSystems().empty();
  // Put back before the assertions, since a failed ASSERT leaves the test at once, and the last
  // check needs the process's own table.
  host::SetMountTable(before);

  // The middle line does not parse and is skipped without ending the read, so index 1 is the third
  // line.
  ASSERT_EQ(mounts.size(), 2u);
  EXPECT_EQ(mounts[1].point, "/mnt/cd");
  EXPECT_EQ(mounts[1].type, "iso9660");
  EXPECT_TRUE(noneWhenUnreadable);
#ifndef _WIN32  // Windows lists its CD-ROM letters, and a machine may have none
  EXPECT_FALSE(host::MountedFileSystems().empty()) << "the process's own table lists at least /";
#endif
}

}  // namespace
