/*
 * Checks that a CD folder is copied whole into a cache, offered as a drive while it is in use, and
 * reused as long as its records match. Each test calls Extract, which runs one extraction in a
 * session of its own and collects the status lines seen meanwhile, then looks at what is left in
 * the cache. An empty status list therefore means that no window came up and nothing was copied.
 * Paths on F: work only while that drive is mapped, so tests that compare trees map the copy there
 * themselves and unmap it again.
 */
#include "copy/cd_extraction.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <QTest>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <regex>
#include <string>
#include <vector>

#include "copy/progress_window.h"
#include "copy/tree_copy.h"
#include "platform/dos/dos_error.h"
#include "platform/dos/drive_table.h"
#include "platform/ui/application.h"
#include "platform/ui/button.h"
#include "platform/ui/label.h"
#include "support/app_test.h"
#include "support/copy_windows.h"
#include "support/dos_tree.h"
#include "support/message_pass.h"
#include "support/temp_drives.h"

namespace {

namespace fs = std::filesystem;

// A CD on D: (read-only) with two top folders, and a cache folder outside the drives.
class CdExtractionTest : public test::AppTest {
 protected:
  // D: and E: are both taken here, and the tests expect the extracted copy on F:.
  CdExtractionTest() {
    drives.Map('D', true);
    drives.Map('E');
    drives.Write('D', "ORV3/DISK1/SETUP.EXE", "setup\n");
    drives.Write('D', "ORV3/DISK1/ORV31.001", std::string(10'000, 'x'));
    drives.Write('D', "ORV3/DISK2/ORV31.002", "two\n");
    drives.Write('D', "ACROBAT/AR32E30.EXE", "reader\n");
    // DOS stamps count seconds in steps of two, so the even second survives the conversion.
    test::SetHostTime(drives.Host('D', "ORV3/DISK1/ORV31.001"), 1995, 8, 24, 11, 30, 2);
    cache = drives.Root() / "cache";
    fs::create_directories(cache);
  }
  // Extracts the folder of below, noting each status line the window shows.
  bool Extract(const std::string& below, std::string* path = nullptr) {
    copy::CopySession session;
    // The watch refers to the session and is declared after it, so it goes first. The copy is
    // declared last and goes before both, which is why the drive is already unmapped when Extract
    // returns.
    const test::EveryMessagePass watch([this, &session] {
      if (session.FileCopyForm != nullptr) statuses.push_back(session.FileCopyForm->Label1->Caption());
    });
    const copy::ExtractedFolder copy(session, "D:", below, cache.string());
    if (path != nullptr) *path = copy.Path();
    if (copy.Ready()) {
      EXPECT_NE(dos::Drives().Find(copy.Path().front()), nullptr) << "mapped while it lives";
    }
    return copy.Ready();
  }

  // The folder of the complete copy of a CD folder; empty when there is none.
  fs::path CopyOf(const std::string& top) const {
    // Takes the first match in whatever order the directory gives, so a top folder should have one
    // copy at a time. Work folders start with a dot and set-aside copies with "old-", so neither
    // matches.
    for (const auto& entry : fs::directory_iterator(cache)) {
      if (entry.path().filename().string().starts_with(top + "-")) return entry.path();
    }
    return {};
  }
  // The cache's names, a work folder's run tag shown as "<run>".
  std::vector<std::string> CacheNames() const {
    // The tag has to be replaced before the key, because the key pattern also matches the end of a
    // tag. ".ORV3-0123456789abcdef.999-0123456789abcdef.tmp" first becomes
    // ".ORV3-0123456789abcdef.<run>.tmp" and then ".ORV3-<key>.<run>.tmp"; the other way round the
    // tag would no longer be recognized.
    static const std::regex tag(R"(\.[0-9]+-[0-9a-f]{16}\.tmp$)");
    static const std::regex key(R"(-[0-9a-f]{16})");
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(cache)) {
      const std::string name = std::regex_replace(entry.path().filename().string(), tag, ".<run>.tmp");
      names.push_back(std::regex_replace(name, key, "-<key>"));
    }
    // Directory iteration has no fixed order, and the tests compare whole lists.
    std::sort(names.begin(), names.end());
    return names;
  }

  fs::path cache;
  std::vector<std::string> statuses;
};

TEST_F(CdExtractionTest, TheTopFolderIsCopiedOnceInTheWindowAndThenReused) {
  std::string path;
  ASSERT_TRUE(Extract("\\ORV3\\DISK1", &path));
  EXPECT_EQ(path, "F:\\ORV3\\DISK1");
  EXPECT_EQ(dos::Drives().Find('F'), nullptr) << "unmapped once it went";
  ASSERT_FALSE(statuses.empty());
  EXPECT_EQ(statuses.front(), "Preparing the CD ...");
  EXPECT_EQ(CacheNames(), std::vector<std::string>{"ORV3-<key>"}) << "the copy alone, under its name";
  const fs::path copy = CopyOf("ORV3");
  // The extraction has given up its drive by now, so the test maps the copy under the same letter
  // to read it through DOS paths. It must unmap it again, as the next extraction is expected on F:
  // too.
  drives.MapTo('F', copy);
  test::ExpectSameTree(drives.Host('D', "ORV3"), "D:\\ORV3", copy / "ORV3", "F:\\ORV3");
  dos::Drives().Unmap('F');

  statuses.clear();
  // The inode tells a file that stayed in place from one copied anew with the same bytes and
  // stamp.
  const auto inode = [](const fs::path& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 ? st.st_ino : 0;
  };
  const auto before = inode(copy / "ORV3" / "DISK1" / "ORV31.001");
  // Only DISK1 was asked for before. DISK2 needs no second copy because the whole of ORV3 was
  // copied the first time.
  ASSERT_TRUE(Extract("\\ORV3\\DISK2", &path));
  EXPECT_EQ(path, "F:\\ORV3\\DISK2");
  EXPECT_TRUE(statuses.empty()) << "no window";
  EXPECT_EQ(inode(copy / "ORV3" / "DISK1" / "ORV31.001"), before) << "the same copy";
  EXPECT_TRUE(boxes.Log().empty());
}

// A copy whose records are no longer those of its CD folder (spoilt since) is not used:
// it goes, and a fresh one is made.
TEST_F(CdExtractionTest, ACopyThatNoLongerHasItsRecordsIsMadeAfresh) {
  const struct {
    const char* what;
    std::function<void(const fs::path& copy)> spoil;
  } cases[] = {
      {"a file removed", [](const fs::path& copy) { fs::remove(copy / "ORV3/DISK1/SETUP.EXE"); }},
      {"a file cut short", [](const fs::path& copy) { fs::resize_file(copy / "ORV3/DISK1/ORV31.001", 10); }},
      {"a file added", [](const fs::path& copy) { std::ofstream(copy / "ORV3/DISK2/PLANTED.EXE") << "x"; }},
      {"a file's stamp changed",
       [](const fs::path& copy) { test::SetHostTime(copy / "ORV3/DISK2/ORV31.002", 2001, 1, 1, 0, 0, 0); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Gives the case an intact copy to spoil: the first case makes it, later ones find the fresh
    // copy of the case before. The status lines are cleared after this call, so what is checked
    // below comes from the second extraction alone.
    ASSERT_TRUE(Extract("\\ORV3\\DISK1"));
    c.spoil(CopyOf("ORV3"));
    statuses.clear();
    ASSERT_TRUE(Extract("\\ORV3\\DISK1"));
    EXPECT_FALSE(statuses.empty()) << "copied again";
    EXPECT_EQ(CacheNames(), std::vector<std::string>{"ORV3-<key>"});
    const fs::path copy = CopyOf("ORV3");
    drives.MapTo('F', copy);
    test::ExpectSameTree(drives.Host('D', "ORV3"), "D:\\ORV3", copy / "ORV3", "F:\\ORV3");
    dos::Drives().Unmap('F');
  }
}

TEST_F(CdExtractionTest, ACancelledCopyLeavesNothingAndTheNextOneStartsAfresh) {
  drives.Write('D', "ORV3/DISK3/LARGE.BIN", std::string(200'000, 'l'));
  {
    // The block ends the clicking user before the second extraction, which has to run to its end.
    const test::EveryMessagePass user([] {
      if (test::RunningProgress() != nullptr && test::RunningProgress()->isVisible())
        QTest::mouseClick(test::RunningProgress()->Cancel, Qt::LeftButton);
    });
    EXPECT_FALSE(Extract("\\ORV3\\DISK1"));
  }
  EXPECT_TRUE(fs::is_empty(cache)) << "neither a copy nor a work folder";

  ASSERT_TRUE(Extract("\\ORV3\\DISK1"));
  EXPECT_TRUE(fs::exists(CopyOf("ORV3") / "ORV3" / "DISK3" / "LARGE.BIN"));
}

TEST_F(CdExtractionTest, AFailedCopyIsRemovedAndRaisesItsError) {
  // This extraction serves to learn the copy's name, whose key the test does not work out itself.
  // A plain file is then put under that name, so the next copy cannot take its place.
  ASSERT_TRUE(Extract("\\ACROBAT\\AR32E30.EXE"));
  const fs::path name = CopyOf("ACROBAT");
  fs::remove_all(name);
  std::ofstream(name) << "a file where the copy belongs";
  EXPECT_THROW(Extract("\\ACROBAT\\AR32E30.EXE"), dos::IoError);
  EXPECT_EQ(CacheNames(), std::vector<std::string>{"ACROBAT-<key>"}) << "no work folder left";
  EXPECT_TRUE(fs::is_regular_file(name));
  EXPECT_EQ(dos::Drives().Find('F'), nullptr);
}

// Two launchers preparing one folder: each copies into a work folder of its own, leaves
// the other's alone, and the one that finishes second uses the first one's whole copy.
TEST_F(CdExtractionTest, TwoRunsPreparingOneFolderKeepToTheirOwnWork) {
  // Has the form of a real work folder: a dot, the name of the copy to be, a run tag and ".tmp".
  const fs::path other = cache / ".ORV3-0123456789abcdef.999-0123456789abcdef.tmp";
  const struct {
    const char* what;
    bool winnerFirst;  // the other run's copy takes the name while this one copies
  } cases[] = {{"another run's work folder beside this one's", false},
               {"another run's copy in place first", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Clears the copy of the case before; creating the other run's folder below brings the cache
    // folder back with it.
    fs::remove_all(cache);
    fs::create_directories(other / "ORV3");
    std::ofstream(other / "ORV3" / "HALF") << "the other run is still copying";
    bool placed = false;
    std::string path;
    {
      // Plays the other run. It waits until this run's window exists, so that this run has begun,
      // and then puts a complete copy in place just once.
      const test::EveryMessagePass otherRun([&] {
        if (!c.winnerFirst || placed || copy::RunningSession() == nullptr ||
            copy::RunningSession()->FileCopyForm == nullptr)
          return;
        for (const auto& entry : fs::directory_iterator(cache)) {
          const std::string name = entry.path().filename().string();
          if (entry.path() == other || !name.starts_with(".ORV3-")) continue;
          // Takes the copy's name out of this run's work folder name. In
          // ".ORV3-0123456789abcdef.999-..." the second dot is at index 22, so the 21 characters
          // from index 1 give "ORV3-0123456789abcdef".
          const fs::path winner = cache / name.substr(1, name.find('.', 1) - 1);
          fs::create_directories(winner);
          fs::copy(drives.Host('D', "ORV3"), winner / "ORV3", fs::copy_options::recursive);
          std::ofstream(winner / "ORV3" / "WINNER") << "the copy that took the name";
          placed = true;
        }
      });
      ASSERT_TRUE(Extract("\\ORV3\\DISK1", &path));
    }
    EXPECT_EQ(placed, c.winnerFirst);
    EXPECT_EQ(path, "F:\\ORV3\\DISK1");
    // This run's own work folder is gone in both cases, whether it became the copy or lost the
    // name to the other run.
    EXPECT_EQ(CacheNames(), (std::vector<std::string>{".ORV3-<key>.<run>.tmp", "ORV3-<key>"}));
    EXPECT_EQ(test::ReadHostFile(other / "ORV3" / "HALF"), "the other run is still copying");
    // The marker file exists only in the other run's copy, so it shows whose copy was kept.
    EXPECT_EQ(fs::exists(CopyOf("ORV3") / "ORV3" / "WINNER"), c.winnerFirst);
    EXPECT_TRUE(fs::exists(CopyOf("ORV3") / "ORV3" / "DISK1" / "SETUP.EXE"));
  }
}

// Two CDs of one label, size and time share a cache folder: a copy is used only for the
// CD folder whose records it was made of.
TEST_F(CdExtractionTest, ACopyIsUsedOnlyForTheRecordsItWasMadeOf) {
  // The changes to D: add up from case to case. Each is compared with the copy made before the
  // loop, so any one of them already makes the records differ.
  const struct {
    const char* what;
    std::function<void()> change;
  } cases[] = {
      {"a file's content and size", [this] { drives.Write('D', "ORV3/DISK1/SETUP.EXE", "another setup\n"); }},
      {"a file's stamp",
       [this] { test::SetHostTime(drives.Host('D', "ORV3/DISK1/ORV31.001"), 1996, 1, 2, 3, 4, 6); }},
      {"a file more", [this] { drives.Write('D', "ORV3/DISK2/EXTRA.TXT", "extra\n"); }},
      {"a file renamed",
       [this] {
         fs::rename(drives.Host('D', "ORV3/DISK2/ORV31.002"), drives.Host('D', "ORV3/DISK2/ORV31.003"));
       }},
  };
  ASSERT_TRUE(Extract("\\ORV3\\DISK1"));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const fs::path before = CopyOf("ORV3");
    // The prefix hides the old copy from CopyOf, which can then only return the new one.
    fs::rename(before, cache / ("old-" + before.filename().string()));
    c.change();
    statuses.clear();
    ASSERT_TRUE(Extract("\\ORV3\\DISK1"));
    EXPECT_FALSE(statuses.empty()) << "copied again";
    const fs::path copy = CopyOf("ORV3");
    ASSERT_FALSE(copy.empty());
    // With the old copy out of the way a new one is made in any case. The different name is what
    // shows that the folder's records go into the key.
    EXPECT_NE(copy.filename(), before.filename());
    drives.MapTo('F', copy);
    test::ExpectSameTree(drives.Host('D', "ORV3"), "D:\\ORV3", copy / "ORV3", "F:\\ORV3");
    dos::Drives().Unmap('F');
    // Puts the cache back to the one original copy, so that the next case finds it again as its
    // starting point.
    fs::remove_all(copy);
    fs::rename(cache / ("old-" + before.filename().string()), before);
  }
}

TEST_F(CdExtractionTest, APathInNoFolderOfTheCdGivesNoCopy) {
  drives.Write('D', "SETUP.EXE", "at the root\n");
  // In turn: a file that exists but lies directly in the root, a top folder that is not on the CD,
  // the root itself, and a path without its leading backslash.
  for (const char* below : {"\\SETUP.EXE", "\\NONE\\SETUP.EXE", "\\", "ORV3"}) {
    SCOPED_TRACE(below);
    EXPECT_FALSE(Extract(below));
  }
  EXPECT_TRUE(statuses.empty());
  EXPECT_TRUE(fs::is_empty(cache));
}

// The fixture's drives are host folders, so a folder and a single program on them can both be
// started where they are.
TEST_F(CdExtractionTest, OnlyAnEntryWithoutHostFilesNeedsExtraction) {
  EXPECT_FALSE(copy::NeedsExtraction("D:\\ORV3\\DISK1"));
  EXPECT_FALSE(copy::NeedsExtraction("D:\\ACROBAT\\AR32E30.EXE"));
  EXPECT_FALSE(copy::NeedsExtraction("D:\\NONE")) << "a missing entry is reported where it is started";
}

}  // namespace
