/*
 * Checks that FolderOf and LastName cut a path at its last separator. A path with none has "." as
 * its folder, and a file right under a root keeps the root's separator, so /disk.img gives / and
 * not an empty folder.
 */
#include "platform/host/paths.h"

#include <gtest/gtest.h>

namespace {

TEST(HostPathsTest, TheFolderAndTheLastNameSplitAtTheLastSeparator) {
  const struct {
    const char* path;
    const char* folder;
    const char* name;
  } cases[] = {
      {"disk.img", ".", "disk.img"},
      {"/disk.img", "/", "disk.img"},
      {"/tmp/out/disk.img", "/tmp/out", "disk.img"},
#ifdef _WIN32
      {"C:\\disk.img", "C:\\", "disk.img"},
      {"C:\\users\\me\\disk.img", "C:\\users\\me", "disk.img"},
      {"C:\\users/me\\disk.img", "C:\\users/me", "disk.img"},
#else
      {"/tmp/a\\b.img", "/tmp", "a\\b.img"},  // a backslash is a name's own there
#endif
  };
  for (const auto& c : cases) {
    EXPECT_EQ(host::FolderOf(c.path), c.folder) << c.path;
    EXPECT_EQ(host::LastName(c.path), c.name) << c.path;
  }
}

}  // namespace
