#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/dos/directories.h"
#include "platform/dos/dos_error.h"
#include "platform/dos/file.h"
#include "platform/dos/find.h"
#include "platform/dos/keep_listings.h"
#include "platform/host_folder/kept_listings.h"
#include "support/temp_drives.h"

namespace {

// The host name that a DOS path resolves to, or "<missing>".
std::string LongNameOf(const std::string& path) {
  dos::SearchRec rec;
  return dos::FindFirst(path, dos::faAnyFile & ~dos::faVolumeID, rec) == 0 ? rec.LongName : "<missing>";
}

std::vector<std::string> NamesIn(const std::string& pattern) {
  std::vector<std::string> names;
  dos::SearchRec rec;
  for (int found = dos::FindFirst(pattern, dos::faDirectory, rec); found == 0; found = dos::FindNext(rec)) {
    names.push_back(rec.Name);
  }
  return names;
}

bool Create(const std::string& path) {
  dos::File file(path);
  return file.Rewrite(1) == 0 && file.Close() == 0;
}

class KeptListingsTest : public testing::Test {
 protected:
  void SetUp() override {
    drives.Map('D');
    drives.Write('D', "SUB\\PLAIN.TXT", "plain");
    drives.Write('D', "SUB\\readme.txt", "lower");
    drives.MakeDir('D', "SUB\\OLD");
  }
  test::TempDrives drives;
};

// Each change goes through the layer after the folder's names were kept; the next find
// and the next look-up see it.
TEST_F(KeptListingsTest, TheLayersOwnChangesAreSeenAtOnce) {
  const std::string missing = "<missing>";
  const struct {
    const char* change;
    bool (*make)();
    const char* path;
    std::string before;
    std::string after;
  } cases[] = {
      {"create", [] { return Create("D:\\SUB\\NEW.TXT"); }, "D:\\SUB\\NEW.TXT", missing, "NEW.TXT"},
      {"create in lower case", [] { return Create("D:\\SUB\\low.txt"); }, "D:\\SUB\\LOW.TXT", missing, "low.txt"},
      {"erase", [] { return dos::Erase("D:\\SUB\\PLAIN.TXT") == 0; }, "D:\\SUB\\PLAIN.TXT", "PLAIN.TXT", missing},
      {"make a folder", [] { return dos::MkDir("D:\\SUB\\NEWDIR") == 0; }, "D:\\SUB\\NEWDIR", missing, "NEWDIR"},
      {"remove a folder", [] { return dos::RmDir("D:\\SUB\\OLD") == 0; }, "D:\\SUB\\OLD", "OLD", missing},
      {"create in a new folder",
       [] { return dos::MkDir("D:\\SUB\\INNER") == 0 && Create("D:\\SUB\\INNER\\A.TXT"); },
       "D:\\SUB\\INNER\\A.TXT", missing, "A.TXT"},
      {"create in the root", [] { return Create("D:\\top.txt"); }, "D:\\TOP.TXT", missing, "top.txt"},
      {"create in a new folder of the root",
       [] { return dos::MkDir("D:\\top") == 0 && Create("D:\\TOP\\A.TXT"); }, "D:\\TOP\\A.TXT", missing, "A.TXT"},
  };
  for (const auto& c : cases) {
    const dos::KeepListings listings;
    const std::string folder = std::string(c.path).substr(0, std::string(c.path).rfind('\\'));
    const std::vector<std::string> before = NamesIn("D:\\*.*");
    const std::vector<std::string> beforeInFolder = NamesIn(folder + "\\*.*");
    EXPECT_EQ(LongNameOf(c.path), c.before) << c.change;
    ASSERT_TRUE(c.make()) << c.change;
    EXPECT_EQ(LongNameOf(c.path), c.after) << c.change;
    std::uint8_t attr = 0;
    EXPECT_EQ(dos::GetFAttr(c.path, attr) == 0, c.after != missing) << c.change;
    EXPECT_NE(std::pair(NamesIn("D:\\*.*"), NamesIn(folder + "\\*.*")), std::pair(before, beforeInFolder))
        << c.change;
    EXPECT_EQ(LongNameOf("D:\\SUB\\README.TXT"), "readme.txt") << c.change;
  }
  (void)dos::IOResult();
}

// What the layer writes into a file of a listed folder is in the next listing.
TEST_F(KeptListingsTest, AFolderListedAgainShowsWhatTheLayerWroteInIt) {
  const auto sizeAndTime = [] {
    dos::SearchRec rec;
    EXPECT_EQ(dos::FindFirst("D:\\SUB\\*.TXT", 0, rec), 0);
    while (rec.Name != "PLAIN.TXT" && dos::FindNext(rec) == 0) {
    }
    return std::pair(rec.Size, rec.Time);
  };
  const dos::KeepListings listings;
  EXPECT_EQ(sizeAndTime().first, 5);
  dos::File file("D:\\SUB\\PLAIN.TXT");
  ASSERT_EQ(file.Reset(dos::FileMode::ReadWrite, 1), 0);
  unsigned count = 0;
  ASSERT_EQ(file.BlockWrite("longer text", 11, count), 0);
  EXPECT_EQ(sizeAndTime().first, 11);
  const std::uint32_t stamp = (21u << 25) | (1u << 21) | (1u << 16);  // 1 January 2001
  ASSERT_EQ(dos::SetFTime(file, stamp), 0);
  std::uint32_t read = 0;
  ASSERT_EQ(dos::GetFTime(file, read), 0);
  EXPECT_EQ(read, stamp);
  ASSERT_EQ(file.Close(), 0);
  EXPECT_EQ(sizeAndTime(), std::pair(11, stamp));
}

#ifndef _WIN32  // a Windows folder holds no two names that differ only in case
// Erasing the owner of a DOS name hands the name to its twin, as a new listing would.
TEST_F(KeptListingsTest, AnErasedTwinGivesItsNameBack) {
  drives.Write('D', "SUB\\README.TXT", "upper");
  const dos::KeepListings listings;
  EXPECT_EQ(LongNameOf("D:\\SUB\\README~1.TXT"), "readme.txt");
  ASSERT_EQ(dos::Erase("D:\\SUB\\README.TXT"), 0);
  EXPECT_EQ(LongNameOf("D:\\SUB\\README.TXT"), "readme.txt");
  EXPECT_EQ(LongNameOf("D:\\SUB\\README~1.TXT"), "<missing>");
}
#endif

#ifndef _WIN32  // a Windows folder holds no two names that differ only in case
// A twin made on the host by another program during a scope takes the DOS name as soon
// as it moves the folder's time; the one that had the name gets the alias.
TEST_F(KeptListingsTest, ACaseTwinMadeOnTheHostIsSeenOnceTheFolderTimeMoves) {
  const dos::KeepListings listings;
  EXPECT_EQ(LongNameOf("D:\\SUB\\README.TXT"), "readme.txt");
  ASSERT_TRUE(Create("D:\\SUB\\NEW.TXT"));
  drives.Write('D', "SUB\\README.TXT", "upper");
  test::SetHostTime(drives.Host('D', "SUB"), 2001, 1, 1, 0, 0, 0);
  EXPECT_EQ(LongNameOf("D:\\SUB\\README.TXT"), "README.TXT");
  EXPECT_EQ(LongNameOf("D:\\SUB\\README~1.TXT"), "readme.txt");
  dos::File file("D:\\SUB\\readme.txt");
  ASSERT_EQ(file.Reset(dos::FileMode::ReadOnly, 1), 0);
  char buffer[8];
  unsigned count = 0;
  ASSERT_EQ(file.BlockRead(buffer, sizeof buffer, count), 0);
  EXPECT_EQ(std::string(buffer, count), "upper");
}
#endif

#ifndef _WIN32  // the cases include a twin that differs only in case
// Between two finds in a folder the look-ups trust what the first one listed; whatever
// another program did in the folder meanwhile is in the second find, and in the look-ups
// after it.
TEST(KeptListingsOnTheHost, WhatAnotherProgramChangedInAFolderIsInTheNextFind) {
  namespace fs = std::filesystem;
  const struct {
    const char* change;
    void (*make)(test::TempDrives& drives);
    std::vector<std::string> after;
  } cases[] = {
      {"a file added",
       [](test::TempDrives& drives) { drives.Write('E', "SUB\\ADDED.TXT", "new"); },
       {"ADDED.TXT", "OLD", "PLAIN.TXT", "README.TXT"}},
      {"a file removed",
       [](test::TempDrives& drives) { fs::remove(drives.Host('E', "SUB/PLAIN.TXT")); },
       {"OLD", "README.TXT"}},
      {"a file renamed",
       [](test::TempDrives& drives) {
         fs::rename(drives.Host('E', "SUB/PLAIN.TXT"), drives.Host('E', "SUB/RENAMED.TXT"));
       },
       {"OLD", "README.TXT", "RENAMED.TXT"}},
      {"a twin that takes the name",
       [](test::TempDrives& drives) { drives.Write('E', "SUB\\README.TXT", "upper"); },
       {"OLD", "PLAIN.TXT", "README.TXT", "README~1.TXT"}},
      {"the folder made anew",
       [](test::TempDrives& drives) {
         fs::remove_all(drives.Host('E', "SUB"));
         drives.Write('E', "SUB\\OTHER.TXT", "other");
       },
       {"OTHER.TXT"}},
  };
  for (const auto& c : cases) {
    test::TempDrives drives;
    drives.Map('E');
    drives.Write('E', "SUB\\PLAIN.TXT", "plain");
    drives.Write('E', "SUB\\readme.txt", "lower");
    drives.MakeDir('E', "SUB\\OLD");
    const dos::KeepListings listings;
    const auto names = [] {
      std::vector<std::string> found = NamesIn("E:\\SUB\\*.*");
      std::erase_if(found, [](const std::string& name) { return name.starts_with('.'); });
      std::sort(found.begin(), found.end());
      return found;
    };
    ASSERT_EQ(names(), (std::vector<std::string>{"OLD", "PLAIN.TXT", "README.TXT"})) << c.change;
    c.make(drives);
    EXPECT_EQ(names(), c.after) << c.change;
    for (const std::string& name : c.after) {
      std::uint8_t attr = 0;
      EXPECT_EQ(dos::GetFAttr("E:\\SUB\\" + name, attr), 0) << c.change << ": " << name;
    }
  }
}
#endif

#ifndef _WIN32  // a Windows folder holds no two names that differ only in case
// After the outermost scope nothing is kept: what the host holds now is what DOS sees.
TEST_F(KeptListingsTest, NothingIsKeptAfterTheOutermostScope) {
  {
    const dos::KeepListings outer;
    {
      const dos::KeepListings inner;
      EXPECT_EQ(LongNameOf("D:\\SUB\\README.TXT"), "readme.txt");
    }
    drives.Write('D', "SUB\\README.TXT", "upper");
  }
  EXPECT_EQ(LongNameOf("D:\\SUB\\README.TXT"), "README.TXT");
  EXPECT_EQ(LongNameOf("D:\\SUB\\README~1.TXT"), "readme.txt");
}
#endif

// More folders than are held open: the walks open them again, and every change of the
// layer is still seen.
TEST_F(KeptListingsTest, FoldersBeyondTheHeldOnesAreOpenedAgain) {
  constexpr int kFolders = static_cast<int>(dos::detail::KeptListings::kMaxHandles) + 6;
  for (int i = 0; i < kFolders; ++i) drives.Write('D', "MANY\\F" + std::to_string(i) + "\\lower.txt", "x");
  const dos::KeepListings listings;
  for (int i = 0; i < kFolders; ++i) {
    const std::string folder = "D:\\MANY\\F" + std::to_string(i);
    EXPECT_EQ(LongNameOf(folder + "\\LOWER.TXT"), "lower.txt");
    ASSERT_TRUE(Create(folder + "\\NEW.TXT"));
  }
  for (int i = 0; i < kFolders; ++i) {
    const std::string folder = "D:\\MANY\\F" + std::to_string(i);
    EXPECT_EQ(NamesIn(folder + "\\*.TXT"), (std::vector<std::string>{"NEW.TXT", "LOWER.TXT"})) << folder;
    ASSERT_EQ(dos::Erase(folder + "\\lower.txt"), 0);
    EXPECT_EQ(LongNameOf(folder + "\\LOWER.TXT"), "<missing>") << folder;
  }
}

std::shared_ptr<dos::detail::FolderListing> Listing(int count, const std::string& stem = "F") {
  dos::detail::FolderListing::Builder names(false);
  for (int i = 0; i < count; ++i) names.Add(stem + std::to_string(i));
  return names.Finish();
}

bool IsKept(dos::detail::KeptListings& folders, const dos::detail::FolderId& folder) {
  std::string hostName;
  std::optional<dos::detail::ListedFacts> facts;
  return folders.Owner(folder, "F0", hostName, facts);
}

// Listed long after the folders' time last moved.
constexpr std::int64_t kChanged = 7;
constexpr std::int64_t kListedAt = kChanged + 2 * dos::detail::kStillNanos;

// The least recently used folders go first; the newest stays whatever its size.
TEST(KeptListings, TheBoundDropsTheLeastRecentlyUsed) {
  dos::detail::KeptListings folders(2, 10);
  const dos::detail::FolderId a{1, 1}, b{1, 2}, c{1, 3};
  folders.Keep(a, kChanged, kListedAt, Listing(2));
  folders.Keep(b, kChanged, kListedAt, Listing(2));
  ASSERT_TRUE(IsKept(folders, a));
  folders.Keep(c, kChanged, kListedAt, Listing(2));
  EXPECT_TRUE(IsKept(folders, a));
  EXPECT_FALSE(IsKept(folders, b));
  folders.Checked(a, kChanged + 1);
  EXPECT_FALSE(IsKept(folders, a)) << "a folder whose time moved is dropped";
  folders.Keep(a, kChanged, kListedAt, Listing(20));
  EXPECT_TRUE(IsKept(folders, a));
  EXPECT_FALSE(IsKept(folders, c));
}

// A find keeps a listing only while the folder's time is the one it was listed at, and
// only when that time was far enough before the listing to tell a later change from it.
TEST(KeptListings, AFindKeepsAListingOnlyWhileItsTimeTells) {
  const struct {
    const char* what;
    std::int64_t listedAt;
    std::int64_t timeAtTheFind;
    bool kept;
  } cases[] = {
      {"unchanged", kListedAt, kChanged, true},
      {"changed since", kListedAt, kChanged + 1, false},
      {"listed within a tick of its change", kChanged + dos::detail::kStillNanos / 2, kChanged, false},
  };
  for (const auto& c : cases) {
    dos::detail::KeptListings folders;
    const dos::detail::FolderId folder{1, 1};
    folders.Keep(folder, kChanged, c.listedAt, Listing(2));
    folders.Checked(folder, c.timeAtTheFind);
    EXPECT_EQ(IsKept(folders, folder), c.kept) << c.what;
  }
}

// Long names weigh more than short ones: the bound in bytes drops folders that the bound
// in names would keep.
TEST(KeptListings, TheBoundInBytesCountsTheNamesLength) {
  const std::string longStem(200, 'L');
  const std::size_t shortFolder = Listing(10)->Bytes();
  const std::size_t longFolder = Listing(10, longStem)->Bytes();
  ASSERT_GT(longFolder, shortFolder + std::size_t{1500});
  dos::detail::KeptListings folders(100, 1000, 2 * shortFolder + shortFolder / 2);
  const dos::detail::FolderId a{1, 1}, b{1, 2}, c{1, 3};
  folders.Keep(a, kChanged, kListedAt, Listing(10));
  folders.Keep(b, kChanged, kListedAt, Listing(10));
  EXPECT_TRUE(IsKept(folders, a));
  EXPECT_TRUE(IsKept(folders, b));
  folders.Keep(c, kChanged, kListedAt, Listing(10, longStem));
  EXPECT_TRUE(IsKept(folders, c)) << "the newest stays whatever its size";
  EXPECT_FALSE(IsKept(folders, a));
  EXPECT_FALSE(IsKept(folders, b));
}

}  // namespace
