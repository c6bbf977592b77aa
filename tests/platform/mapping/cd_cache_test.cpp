/*
 * Asks for the cache folder of a CD drive and checks where it lies, how it is named and what
 * happens when something else already stands in its place. Each test maps a temporary drive,
 * points XDG_CACHE_HOME or HOME below that drive table's root and then asks for the folder, so the
 * mapping and the variable must both be in place before the call. The last test asks twice: once
 * to learn the folder's path, and again after a case has put an obstacle at one of its levels.
 */
#include "platform/mapping/cd_cache.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "platform/dos/drive_table.h"
#include "support/environment.h"
#include "support/temp_drives.h"

namespace {

namespace fs = std::filesystem;

using Variable = test::EnvironmentVariable;

// Holds every call made through it to one contract: an empty folder comes with a reason, and a
// folder comes without one. The expectation isn't fatal, so the result still reaches the caller.
std::string CacheFolder(char letter) {
  std::string why;
  std::string folder = mapping::CdCacheFolder(letter, why);
  EXPECT_EQ(folder.empty(), !why.empty()) << why;
  return folder;
}

TEST(CdCacheTest, EachMediumGetsAFolderOfItsOwnUnderTheUsersCache) {
  test::TempDrives drives;
  const fs::path cd = drives.Map('D', true);
  test::SetHostTime(cd, 1996, 3, 1, 12, 0, 0);
  const Variable xdg("XDG_CACHE_HOME", (drives.Root() / "xdg").c_str());

  const std::string folder = CacheFolder('D');
  const fs::path parent = drives.Root() / "xdg" / "orvcd";
  EXPECT_EQ(fs::path(folder).parent_path(), parent);
  EXPECT_TRUE(fs::is_directory(folder));
  const std::string name = fs::path(folder).filename().string();
  // The name ends in a dash and 16 hex digits, 17 characters, and at least one character must
  // precede them. The check is fatal because the unsigned subtractions below would wrap on a
  // shorter name. In a name of 20 characters the dash is at index 3 and the digits start at index
  // 4.
  ASSERT_GT(name.size(), 17u);
  EXPECT_EQ(name.find_first_not_of("0123456789abcdef", name.size() - 16), std::string::npos) << name;
  EXPECT_EQ(name[name.size() - 17], '-') << name;
  // The part before the dash may hold only these characters, so no dot, slash or space from a
  // medium can get into the folder's name.
  EXPECT_EQ(name.substr(0, name.size() - 17).find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_-"),
            std::string::npos)
      << name;
  EXPECT_EQ(CacheFolder('D'), folder) << "the same medium, the same folder";

  // Two seconds is the smallest step a DOS file time can show, so the change is visible even in
  // that form.
  test::SetHostTime(cd, 1996, 3, 1, 12, 0, 2);
  EXPECT_NE(CacheFolder('D'), folder) << "a changed medium";
  EXPECT_EQ(CacheFolder('Q'), "") << "no drive";
}

TEST(CdCacheTest, WithoutAnAbsoluteXdgCacheHomeTheCacheIsInTheHome) {
  test::TempDrives drives;
  drives.Map('D', true);
  const Variable home("HOME", (drives.Root() / "home").c_str());
  // The cast gives the list one element type; a bare nullptr beside string literals would not
  // compile here. An empty or relative value must count the same as an unset one.
  for (const char* value : {static_cast<const char*>(nullptr), "", "relative/cache"}) {
    SCOPED_TRACE(value == nullptr ? "unset" : value);
    const Variable xdg("XDG_CACHE_HOME", value);
    EXPECT_EQ(fs::path(CacheFolder('D')).parent_path(), drives.Root() / "home" / ".cache" / "orvcd");
  }
}

// Each level of the cache is entered without following links and must be the user's:
// what stands in a level's place is removed as an entry, never what it points at, and a
// level that another user owns or may write to is refused with the reason. Run as root,
// another user is another uid given by chown, and others' writing the mode's bits.
TEST(CdCacheTest, EveryLevelIsTheUsersOwnAndNoLinkIsFollowed) {
  // Each case puts one obstacle in place after the folder's path is known. An empty refusal means
  // the obstacle is to be replaced by a real folder; otherwise the text must be the end of the
  // reason.
  const struct {
    const char* what;
    std::function<void(const fs::path& base, const fs::path& folder, const fs::path& elsewhere)> arrange;
    const char* refusal;  // the end of why; empty when the folder is made
  } cases[] = {
      {"the CD's folder a link to another folder",
       [](const fs::path&, const fs::path& folder, const fs::path& elsewhere) {
         fs::create_directory_symlink(elsewhere, folder);
       },
       ""},
      {"orvcd a link to another folder",
       [](const fs::path& base, const fs::path&, const fs::path& elsewhere) {
         fs::remove_all(base / "orvcd");
         fs::create_directory_symlink(elsewhere, base / "orvcd");
       },
       ""},
      {"the CD's folder a dangling link",
       [](const fs::path&, const fs::path& folder, const fs::path& elsewhere) {
         fs::create_symlink(elsewhere / "missing", folder);
       },
       ""},
      {"the CD's folder a file",
       [](const fs::path&, const fs::path& folder, const fs::path&) { std::ofstream(folder) << "a file"; }, ""},
      {"the base another user's",
       [](const fs::path& base, const fs::path&, const fs::path&) {
         // A group of -1 leaves the group as it is, so the owner is the one thing that changes.
         // Run as root, the new owner is uid 4242.
         ASSERT_EQ(chown(base.c_str(), geteuid() + 4242, static_cast<gid_t>(-1)), 0);
       },
       "belongs to another user"},
      {"the base writable by others",
       [](const fs::path& base, const fs::path&, const fs::path&) {
         fs::permissions(base, fs::perms::others_write, fs::perm_options::add);
       },
       "can be written by other users"},
      {"orvcd another user's",
       [](const fs::path& base, const fs::path&, const fs::path&) {
         ASSERT_EQ(chown((base / "orvcd").c_str(), geteuid() + 4242, static_cast<gid_t>(-1)), 0);
       },
       "belongs to another user"},
      {"the CD's folder writable by its group",
       [](const fs::path&, const fs::path& folder, const fs::path&) {
         // The loop has removed the folder by now, so it is made again before its mode is widened.
         // Write permission for the group alone is enough for a refusal.
         fs::create_directory(folder);
         fs::permissions(folder, fs::perms::group_write, fs::perm_options::add);
       },
       "can be written by other users"},
      {"the base below a file",
       [](const fs::path& base, const fs::path&, const fs::path&) {
         // The variable names "cache" below the base in this case, so the file put here stands
         // where a parent folder is needed.
         fs::remove_all(base);
         std::ofstream(base) << "a file";
       },
       "cannot be made (Invalid filename)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    test::TempDrives drives;
    drives.Map('D', true);
    const fs::path base = drives.Root() / "xdg";
    const Variable xdg(
        "XDG_CACHE_HOME",
        (c.refusal == std::string("cannot be made (Invalid filename)") ? base / "cache" : base).c_str());
    fs::create_directories(base);
    // The first call, with nothing in the way, gives the path that the cases need. Removing the
    // folder then leaves its place free for a link or a file, while orvcd above it stays.
    const fs::path folder = CacheFolder('D');
    ASSERT_FALSE(folder.empty());
    fs::remove(folder);
    const fs::path elsewhere = drives.Root() / "elsewhere";
    // This is the bait behind the links: one entry with one file in it. If the file is still there
    // and the count of entries is still 1 afterwards, nothing was deleted or made through a link.
    fs::create_directories(elsewhere / "ORV3-0");
    std::ofstream(elsewhere / "ORV3-0/SETUP.EXE") << "not the launcher's";
    c.arrange(base, folder, elsewhere);

    std::string why;
    const std::string made = mapping::CdCacheFolder('D', why);

    EXPECT_TRUE(fs::exists(elsewhere / "ORV3-0/SETUP.EXE")) << "what a link points at stays";
    EXPECT_EQ(std::distance(fs::directory_iterator(elsewhere), fs::directory_iterator()), 1)
        << "and gets nothing";
    if (*c.refusal == '\0') {
      EXPECT_EQ(made, folder.string()) << why;
      // symlink_status looks at the entry itself. A plain is_directory on the path would also
      // accept a link to a folder, which is what must be gone.
      EXPECT_TRUE(fs::is_directory(fs::symlink_status(made)));
      EXPECT_TRUE(fs::is_directory(fs::symlink_status(base / "orvcd")));
      EXPECT_TRUE(fs::is_empty(made));
      // The mode must be exactly 0700, with no bit for group or others.
      EXPECT_EQ(fs::status(made).permissions() & fs::perms::all, fs::perms::owner_all);
    } else {
      EXPECT_EQ(made, "");
      // The prefix also fits the case whose variable names base / "cache", since that path begins
      // with the base.
      EXPECT_TRUE(why.starts_with("The setup cache " + base.string())) << why;
      EXPECT_TRUE(why.ends_with(c.refusal)) << why;
    }
  }
}

}  // namespace
