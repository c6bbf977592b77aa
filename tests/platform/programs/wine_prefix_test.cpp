#include "platform/programs/wine_prefix.h"

#include <unistd.h>

#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>

#include "support/environment.h"
#include "support/floppy_tools.h"
#include "support/temp_drives.h"

namespace {

namespace fs = std::filesystem;

constexpr char kRegistry[] =
    "WINE REGISTRY Version 2\n;; All keys relative to REGISTRY\\\\Machine\n\n#arch=win64\n\n"
    "[Software\\\\Wine\\\\Ports] 1799018998\n#time=1dd9bda588c21c2\n\n";

// Every entry of a folder: a link with its target, anything else as "(entry)".
std::map<std::string, std::string> Entries(const fs::path& folder) {
  std::map<std::string, std::string> entries;
  for (const auto& entry : fs::directory_iterator(folder)) {
    entries[entry.path().filename().string()] =
        entry.is_symlink() ? fs::read_symlink(entry.path()).string() : std::string("(entry)");
  }
  return entries;
}

// A CD folder and a prefix of a test's own; the prefix as Wine leaves it after its first
// start, where a test does not want it fresh.
class WinePrefixTest : public testing::Test {
 protected:
  WinePrefixTest() {
    fs::create_directories(cd);
    fs::create_directories(other);
  }
  void MakeExistingPrefix() {
    fs::create_directories(prefix / "dosdevices");
    fs::create_directories(prefix / "drive_c");
    fs::create_directory_symlink("../drive_c", prefix / "dosdevices/c:");
    fs::create_directory_symlink("/", prefix / "dosdevices/z:");
    std::ofstream(prefix / "system.reg") << kRegistry;
  }
  programs::WineDrive Show(char wanted = 'D', const fs::path& at = {}) {
    return programs::ShowCdInPrefix(at.empty() ? prefix.string() : at.string(), wanted, cd.string(),
                                    programs::WineArch::Win64);
  }
  std::string Registry() const { return test::ReadHostFile(prefix / "system.reg"); }

  test::TempFolder folder;
  fs::path cd = folder / "cd";
  fs::path other = folder / "other";
  fs::path prefix = folder / "prefix";
};

TEST_F(WinePrefixTest, TheCdsLetterLinksToItsFolderAndIsMarkedAsACdromDrive) {
  MakeExistingPrefix();
  const programs::WineDrive drive = Show();
  EXPECT_EQ(drive.letter, 'D') << drive.why;
  EXPECT_EQ(fs::read_symlink(prefix / "dosdevices/d:"), cd);
  EXPECT_EQ(Registry(), std::string(kRegistry) + "\n[Software\\\\Wine\\\\Drives]\n\"d:\"=\"cdrom\"\n");

  const fs::file_time_type written = fs::last_write_time(prefix / "system.reg");
  EXPECT_EQ(Show().letter, 'D') << "the entry stays, and is used again";
  EXPECT_EQ(fs::last_write_time(prefix / "system.reg"), written) << "the registry is not written again";
}

// An entry that holds a letter for something else is never changed: the CD takes the
// first free letter from D: on, or one that shows it already.
TEST_F(WinePrefixTest, ALetterHeldForAnotherPlaceIsLeftAndTheNextFreeOneTaken) {
  const struct {
    const char* what;
    std::function<void(const fs::path& devices)> hold;
    char wanted;
    char letter;
  } cases[] = {
      {"a link to another folder", [this](const fs::path& d) { fs::create_directory_symlink(other, d / "d:"); },
       'D', 'E'},
      {"a link to a folder that is gone",
       [this](const fs::path& d) { fs::create_directory_symlink(folder / "gone", d / "d:"); }, 'D', 'E'},
      {"a drive's device link alone", [](const fs::path& d) { fs::create_symlink("/dev/null", d / "d::"); }, 'D',
       'E'},
      {"a file", [](const fs::path& d) { std::ofstream(d / "d:") << "x"; }, 'D', 'E'},
      {"D: and E: held",
       [this](const fs::path& d) {
         fs::create_directory_symlink(other, d / "d:");
         fs::create_directory_symlink(other, d / "e:");
       },
       'D', 'F'},
      {"the CD's folder shown at E: already",
       [this](const fs::path& d) {
         fs::create_directory_symlink(other, d / "d:");
         fs::create_directory_symlink(folder / "." / "cd", d / "e:");
       },
       'D', 'E'},
      {"the wanted F: held, D: free",
       [this](const fs::path& d) { fs::create_directory_symlink(other, d / "f:"); }, 'F', 'D'},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(prefix);
    MakeExistingPrefix();
    const fs::path devices = prefix / "dosdevices";
    c.hold(devices);
    const std::map<std::string, std::string> before = Entries(devices);
    const programs::WineDrive drive = Show(c.wanted);
    EXPECT_EQ(drive.letter, c.letter) << drive.why;
    const std::string link = std::string(1, static_cast<char>(std::tolower(c.letter))) + ":";
    EXPECT_EQ(fs::canonical(devices / link), fs::canonical(cd));
    std::map<std::string, std::string> after = Entries(devices);
    if (!before.contains(link)) after.erase(link);
    EXPECT_EQ(after, before) << "only the CD's entry is new";
    EXPECT_NE(Registry().find("\"" + link + "\"=\"cdrom\""), std::string::npos);
  }
}

// A letter that links into the launcher's own setup cache (the copy of an image made
// before, still there or gone since the image changed) is the launcher's: it shows the
// CD now, and no new letter is taken each time an image changes. A link next to the
// cache, or to a folder that only starts with its name, is another place.
TEST_F(WinePrefixTest, ALetterOfAnEarlierCopyInTheCacheShowsTheCdNow) {
  const fs::path base = folder / "xdg-cache";
  const test::EnvironmentVariable cache("XDG_CACHE_HOME", base.c_str());
  fs::create_directories(base / "orvcd/ORV-0123456789abcdef/CD-00000000000000aa");
  const struct {
    const char* what;
    fs::path target;
    char letter;
  } cases[] = {
      {"a copy still there", base / "orvcd/ORV-0123456789abcdef/CD-00000000000000aa", 'D'},
      {"a copy gone", base / "orvcd/ORV-0123456789abcdef/CD-00000000000000bb", 'D'},
      {"beside the cache", base / "other", 'E'},
      {"a folder named like the cache", base / "orvcd-not", 'E'},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(prefix);
    MakeExistingPrefix();
    fs::create_directory_symlink(c.target, prefix / "dosdevices/d:");
    const programs::WineDrive drive = Show();
    EXPECT_EQ(drive.letter, c.letter) << drive.why;
    const std::string link = std::string(1, static_cast<char>(std::tolower(c.letter))) + ":";
    EXPECT_EQ(fs::read_symlink(prefix / "dosdevices" / link), cd);
    if (c.letter != 'D') {
      EXPECT_EQ(fs::read_symlink(prefix / "dosdevices/d:"), c.target) << "left as it was";
    }
    for (const auto& [name, target] : Entries(prefix / "dosdevices")) {
      EXPECT_FALSE(name.ends_with(".tmp")) << "no work link left: " << name;
    }
  }
}

TEST_F(WinePrefixTest, APrefixWithEveryLetterHeldSaysSo) {
  MakeExistingPrefix();
  for (char letter = 'd'; letter <= 'y'; ++letter)
    fs::create_directory_symlink(other, prefix / "dosdevices" / (std::string(1, letter) + ":"));
  const programs::WineDrive drive = Show();
  EXPECT_EQ(drive.letter, 0);
  EXPECT_EQ(drive.why, "The Wine prefix " + prefix.string() + " has no drive letter free for the CD");
  EXPECT_EQ(Registry(), kRegistry);
}

// Wine makes c: and z: only where it makes dosdevices itself, and gives a prefix it
// makes the architecture of its 64-bit side: a prefix not made yet is begun likewise.
TEST_F(WinePrefixTest, APrefixNotMadeYetIsBegunAsWineBeginsOne) {
  for (const bool folderThere : {false, true}) {
    SCOPED_TRACE(folderThere ? "an empty folder" : "no folder");
    fs::remove_all(prefix);
    if (folderThere) fs::create_directory(prefix);
    const programs::WineDrive drive = Show();
    EXPECT_EQ(drive.letter, 'D') << drive.why;
    EXPECT_EQ(Entries(prefix / "dosdevices"),
              (std::map<std::string, std::string>{{"c:", "../drive_c"}, {"d:", cd.string()}, {"z:", "/"}}));
    EXPECT_TRUE(fs::is_directory(prefix / "drive_c"));
    EXPECT_EQ(Registry(),
              "WINE REGISTRY Version 2\n;; All keys relative to REGISTRY\\\\Machine\n\n#arch=win64\n"
              "\n[Software\\\\Wine\\\\Drives]\n\"d:\"=\"cdrom\"\n");
  }
}

TEST_F(WinePrefixTest, APrefixThatCannotBeUsedSaysWhyAndIsLeftAsItIs) {
  std::ofstream(folder / "file") << "a file";
  fs::create_directories(folder / "stranger/dosdevices");
  ASSERT_EQ(chown((folder / "stranger").c_str(), geteuid() + 4242, static_cast<gid_t>(-1)), 0);
  const struct {
    const char* what;
    std::string prefix;
    std::string why;
  } cases[] = {
      {"relative", "wine", "The Wine prefix wine is not an absolute path"},
      {"a file", (folder / "file").string(),
       "The Wine prefix " + (folder / "file").string() + " is not a folder"},
      {"below a file", (folder / "file/wine").string(),
       "The Wine prefix " + (folder / "file/wine").string() + " cannot be made (Invalid filename)"},
      {"another user's", (folder / "stranger").string(),
       "The Wine prefix " + (folder / "stranger").string() + " belongs to another user"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const programs::WineDrive drive = Show('D', c.prefix);
    EXPECT_EQ(drive.letter, 0);
    EXPECT_EQ(drive.why, c.why);
  }
  EXPECT_TRUE(fs::is_empty(folder / "stranger/dosdevices"));
  EXPECT_EQ(test::ReadHostFile(folder / "file"), "a file");
}

}  // namespace
