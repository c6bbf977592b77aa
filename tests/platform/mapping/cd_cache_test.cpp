#include "platform/mapping/cd_cache.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/dos/drive_table.h"
#include "support/environment.h"
#include "support/temp_drives.h"

namespace {

namespace fs = std::filesystem;

using Variable = test::EnvironmentVariable;

TEST(CdCacheTest, EachMediumGetsAFolderOfItsOwnUnderTheUsersCache) {
  test::TempDrives drives;
  const fs::path cd = drives.Map('D', true);
  test::SetHostTime(cd, 1996, 3, 1, 12, 0, 0);
  const Variable xdg("XDG_CACHE_HOME", (drives.Root() / "xdg").c_str());

  const std::string folder = dos::CdCacheFolder('D');
  const fs::path parent = drives.Root() / "xdg" / "orvcd";
  EXPECT_EQ(fs::path(folder).parent_path(), parent);
  EXPECT_TRUE(fs::is_directory(folder));
  const std::string name = fs::path(folder).filename().string();
  ASSERT_GT(name.size(), 17u);
  EXPECT_EQ(name.find_first_not_of("0123456789abcdef", name.size() - 16), std::string::npos) << name;
  EXPECT_EQ(name[name.size() - 17], '-') << name;
  EXPECT_EQ(name.substr(0, name.size() - 17).find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_-"),
            std::string::npos)
      << name;
  EXPECT_EQ(dos::CdCacheFolder('D'), folder) << "the same medium, the same folder";

  test::SetHostTime(cd, 1996, 3, 1, 12, 0, 2);
  EXPECT_NE(dos::CdCacheFolder('D'), folder) << "a changed medium";
  EXPECT_EQ(dos::CdCacheFolder('Q'), "") << "no drive";
}

TEST(CdCacheTest, WithoutAnAbsoluteXdgCacheHomeTheCacheIsInTheHome) {
  test::TempDrives drives;
  drives.Map('D', true);
  const Variable home("HOME", (drives.Root() / "home").c_str());
  for (const char* value : {static_cast<const char*>(nullptr), "", "relative/cache"}) {
    SCOPED_TRACE(value == nullptr ? "unset" : value);
    const Variable xdg("XDG_CACHE_HOME", value);
    EXPECT_EQ(fs::path(dos::CdCacheFolder('D')).parent_path(), drives.Root() / "home" / ".cache" / "orvcd");
  }
}

}  // namespace
