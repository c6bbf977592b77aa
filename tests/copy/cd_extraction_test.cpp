#include "copy/cd_extraction.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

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
#include "support/widgets.h"

namespace {

using ui::native::WidgetOf;

namespace fs = std::filesystem;

// Another run's hold on its work folder: the lock it takes while it prepares a copy.
class OtherRunsLock {
 public:
  explicit OtherRunsLock(const fs::path& folder)
      : fd_(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {
    EXPECT_EQ(::flock(fd_, LOCK_EX | LOCK_NB), 0) << folder;
  }
  ~OtherRunsLock() { ::close(fd_); }
  OtherRunsLock(const OtherRunsLock&) = delete;
  OtherRunsLock& operator=(const OtherRunsLock&) = delete;

 private:
  int fd_;
};

// Whether some run holds the lock on a folder.
bool Locked(const fs::path& folder) {
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  const bool locked = fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
  if (fd >= 0) ::close(fd);
  return locked;
}

// A CD on D: (read-only) with two top folders, and a cache folder outside the drives.
class CdExtractionTest : public test::AppTest {
 protected:
  CdExtractionTest() {
    drives.Map('D', true);
    drives.Map('E');
    drives.Write('D', "ORV3/DISK1/SETUP.EXE", "setup\n");
    drives.Write('D', "ORV3/DISK1/ORV31.001", std::string(10'000, 'x'));
    drives.Write('D', "ORV3/DISK2/ORV31.002", "two\n");
    drives.Write('D', "ACROBAT/AR32E30.EXE", "reader\n");
    test::SetHostTime(drives.Host('D', "ORV3/DISK1/ORV31.001"), 1995, 8, 24, 11, 30, 2);
    cache = drives.Root() / "cache";
    fs::create_directories(cache);
  }
  // Prepares the CD, noting each status line the window shows.
  bool Prepare(const std::string& cdRoot = "D:", char* letter = nullptr) {
    copy::CopySession session;
    const test::EveryMessagePass watch([this, &session] {
      if (session.FileCopyForm != nullptr) statuses.push_back(session.FileCopyForm->Label1->Caption());
    });
    const copy::PreparedCd copy(session, cdRoot, cache.string());
    if (letter != nullptr) *letter = copy.Letter();
    if (copy.Ready()) {
      EXPECT_NE(dos::Drives().Find(copy.Letter()), nullptr) << "mapped while it lives";
    }
    return copy.Ready();
  }

  // The folder of the complete copy of the CD; empty when there is none.
  fs::path CopyOfCd() const {
    for (const auto& entry : fs::directory_iterator(cache)) {
      if (entry.path().filename().string().starts_with("CD-")) return entry.path();
    }
    return {};
  }
  // The copy holds the CD's two folders as the CD has them.
  void ExpectCopyOfTheCd() {
    const fs::path copy = CopyOfCd();
    ASSERT_FALSE(copy.empty());
    drives.MapTo('F', copy);
    test::ExpectSameTree(drives.Host('D', "ORV3"), "D:\\ORV3", copy / "ORV3", "F:\\ORV3");
    test::ExpectSameTree(drives.Host('D', "ACROBAT"), "D:\\ACROBAT", copy / "ACROBAT", "F:\\ACROBAT");
    dos::Drives().Unmap('F');
  }
  // The cache's names, a work folder's run tag shown as "<run>".
  std::vector<std::string> CacheNames() const {
    static const std::regex tag(R"(\.[0-9]+-[0-9a-f]{16}\.tmp$)");
    static const std::regex key(R"(-[0-9a-f]{16})");
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(cache)) {
      const std::string name = std::regex_replace(entry.path().filename().string(), tag, ".<run>.tmp");
      names.push_back(std::regex_replace(name, key, "-<key>"));
    }
    std::sort(names.begin(), names.end());
    return names;
  }

  fs::path cache;
  std::vector<std::string> statuses;
};

// Setups read other folders of their CD than their own: the whole CD is copied, with
// its label for Wine beside it.
TEST_F(CdExtractionTest, TheWholeCdIsCopiedOnceInTheWindowWithItsLabelAndThenReused) {
  char letter = 0;
  ASSERT_TRUE(Prepare("D:", &letter));
  EXPECT_EQ(letter, 'F');
  EXPECT_EQ(dos::Drives().Find('F'), nullptr) << "unmapped once it went";
  ASSERT_FALSE(statuses.empty());
  EXPECT_EQ(statuses.front(), "Preparing the CD ...");
  EXPECT_EQ(CacheNames(), std::vector<std::string>{"CD-<key>"}) << "the copy alone, under its name";
  ExpectCopyOfTheCd();
  const fs::path copy = CopyOfCd();
  EXPECT_EQ(test::ReadHostFile(copy / ".windows-label"), "D\n") << "the label of the CD's drive";

  statuses.clear();
  const auto inode = [](const fs::path& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 ? st.st_ino : 0;
  };
  const auto before = inode(copy / "ORV3" / "DISK1" / "ORV31.001");
  ASSERT_TRUE(Prepare());
  EXPECT_TRUE(statuses.empty()) << "no window";
  EXPECT_EQ(inode(copy / "ORV3" / "DISK1" / "ORV31.001"), before) << "the same copy";
  EXPECT_TRUE(boxes.Log().empty());
}

// A copy whose records are no longer those of its CD (spoilt since) is not used: it
// goes, and a fresh one is made.
TEST_F(CdExtractionTest, ACopyThatNoLongerHasItsRecordsIsMadeAfresh) {
  const struct {
    const char* what;
    std::function<void(const fs::path& copy)> spoil;
  } cases[] = {
      {"a file removed", [](const fs::path& copy) { fs::remove(copy / "ORV3/DISK1/SETUP.EXE"); }},
      {"a file cut short", [](const fs::path& copy) { fs::resize_file(copy / "ORV3/DISK1/ORV31.001", 10); }},
      {"a file added", [](const fs::path& copy) { std::ofstream(copy / "ORV3/DISK2/PLANTED.EXE") << "x"; }},
      {"a file added at the root", [](const fs::path& copy) { std::ofstream(copy / "PLANTED.EXE") << "x"; }},
      {"a file's stamp changed",
       [](const fs::path& copy) { test::SetHostTime(copy / "ORV3/DISK2/ORV31.002", 2001, 1, 1, 0, 0, 0); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(Prepare());
    c.spoil(CopyOfCd());
    statuses.clear();
    ASSERT_TRUE(Prepare());
    EXPECT_FALSE(statuses.empty()) << "copied again";
    EXPECT_EQ(CacheNames(), std::vector<std::string>{"CD-<key>"});
    ExpectCopyOfTheCd();
    EXPECT_FALSE(fs::exists(CopyOfCd() / "PLANTED.EXE"));
  }
}

TEST_F(CdExtractionTest, ACancelledCopyLeavesNothingAndTheNextOneStartsAfresh) {
  drives.Write('D', "ORV3/DISK3/LARGE.BIN", std::string(200'000, 'l'));
  {
    const test::EveryMessagePass user([] {
      if (test::RunningProgress() != nullptr && WidgetOf(test::RunningProgress())->isVisible())
        QTest::mouseClick(WidgetOf(test::RunningProgress()->Cancel), Qt::LeftButton);
    });
    EXPECT_FALSE(Prepare());
  }
  EXPECT_TRUE(fs::is_empty(cache)) << "neither a copy nor a work folder";

  ASSERT_TRUE(Prepare());
  EXPECT_TRUE(fs::exists(CopyOfCd() / "ORV3" / "DISK3" / "LARGE.BIN"));
}

TEST_F(CdExtractionTest, AFailedCopyIsRemovedAndRaisesItsError) {
  ASSERT_TRUE(Prepare());
  const fs::path name = CopyOfCd();
  fs::remove_all(name);
  std::ofstream(name) << "a file where the copy belongs";
  EXPECT_THROW(Prepare(), dos::IoError);
  EXPECT_EQ(CacheNames(), std::vector<std::string>{"CD-<key>"}) << "no work folder left";
  EXPECT_TRUE(fs::is_regular_file(name));
  EXPECT_EQ(dos::Drives().Find('F'), nullptr);
}

// Two launchers preparing one CD: each copies into a work folder of its own, leaves the
// other's alone, and the one that finishes second uses the first one's whole copy.
TEST_F(CdExtractionTest, TwoRunsPreparingOneCdKeepToTheirOwnWork) {
  const fs::path other = cache / ".CD-0123456789abcdef.999-0123456789abcdef.tmp";
  const struct {
    const char* what;
    bool winnerFirst;  // the other run's copy takes the name while this one copies
  } cases[] = {{"another run's work folder beside this one's", false},
               {"another run's copy in place first", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(cache);
    fs::create_directories(other / "ORV3");
    std::ofstream(other / "ORV3" / "HALF") << "the other run is still copying";
    const OtherRunsLock otherRunIsAlive(other);
    bool placed = false;
    {
      const test::EveryMessagePass otherRun([&] {
        if (!c.winnerFirst || placed || copy::RunningSession() == nullptr ||
            copy::RunningSession()->FileCopyForm == nullptr)
          return;
        for (const auto& entry : fs::directory_iterator(cache)) {
          const std::string name = entry.path().filename().string();
          if (entry.path() == other || !name.starts_with(".CD-")) continue;
          const fs::path winner = cache / name.substr(1, name.find('.', 1) - 1);
          fs::copy(drives.Host('D'), winner, fs::copy_options::recursive);
          std::ofstream(winner / "WINNER") << "the copy that took the name";
          placed = true;
        }
      });
      ASSERT_TRUE(Prepare());
    }
    EXPECT_EQ(placed, c.winnerFirst);
    EXPECT_EQ(CacheNames(), (std::vector<std::string>{".CD-<key>.<run>.tmp", "CD-<key>"}));
    EXPECT_EQ(test::ReadHostFile(other / "ORV3" / "HALF"), "the other run is still copying");
    EXPECT_EQ(fs::exists(CopyOfCd() / "WINNER"), c.winnerFirst);
    EXPECT_TRUE(fs::exists(CopyOfCd() / "ORV3" / "DISK1" / "SETUP.EXE"));
  }
}

// Two CDs of one label, size and time share a cache folder: a copy is used only for the
// CD whose records it was made of.
TEST_F(CdExtractionTest, ACopyIsUsedOnlyForTheRecordsItWasMadeOf) {
  const struct {
    const char* what;
    std::function<void()> change;
  } cases[] = {
      {"a file's content and size", [this] { drives.Write('D', "ORV3/DISK1/SETUP.EXE", "another setup\n"); }},
      {"a file's stamp",
       [this] { test::SetHostTime(drives.Host('D', "ORV3/DISK1/ORV31.001"), 1996, 1, 2, 3, 4, 6); }},
      {"a file more", [this] { drives.Write('D', "ORV3/DISK2/EXTRA.TXT", "extra\n"); }},
      {"a file in another folder", [this] { drives.Write('D', "ACROBAT/README.TXT", "read me\n"); }},
      {"a file renamed",
       [this] {
         fs::rename(drives.Host('D', "ORV3/DISK2/ORV31.002"), drives.Host('D', "ORV3/DISK2/ORV31.003"));
       }},
  };
  ASSERT_TRUE(Prepare());
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const fs::path before = CopyOfCd();
    fs::rename(before, cache / ("old-" + before.filename().string()));
    c.change();
    statuses.clear();
    ASSERT_TRUE(Prepare());
    EXPECT_FALSE(statuses.empty()) << "copied again";
    const fs::path copy = CopyOfCd();
    ASSERT_FALSE(copy.empty());
    EXPECT_NE(copy.filename(), before.filename());
    ExpectCopyOfTheCd();
    fs::remove_all(copy);
    fs::rename(cache / ("old-" + before.filename().string()), before);
  }
}

// The work folders of runs that were killed hold no lock: the next preparation removes
// them, the copies set aside and the copies in preparation alike, while a live run's
// work folder, held by its lock, stays; this run's own is locked while it copies.
TEST_F(CdExtractionTest, WorkFoldersOfRunsThatAreGoneAreRemovedAndALiveRunsStay) {
  const fs::path killed = cache / ".CD-0123456789abcdef.999-00000000000000aa.tmp";
  const fs::path killedAside = cache / ".CD-0123456789abcdef.999-00000000000000bb.old";
  const fs::path live = cache / ".CD-0123456789abcdef.998-00000000000000cc.tmp";
  for (const fs::path& folder : {killed, killedAside, live}) {
    fs::create_directories(folder / "ORV3/DISK1");
    std::ofstream(folder / "ORV3/DISK1/ORV31.001") << "half a copy";
  }
  const OtherRunsLock liveRun(live);
  std::vector<std::string> ownLocked;
  {
    const test::EveryMessagePass watch([&] {
      for (const auto& entry : fs::directory_iterator(cache)) {
        if (entry.path() != live && entry.path().extension() == ".tmp")
          ownLocked.push_back(Locked(entry.path()) ? "locked" : "open");
      }
    });
    ASSERT_TRUE(Prepare());
  }
  ASSERT_FALSE(ownLocked.empty()) << "this run's work folder seen while it copied";
  EXPECT_EQ(std::count(ownLocked.begin(), ownLocked.end(), "open"), 0);
  EXPECT_FALSE(fs::exists(killed));
  EXPECT_FALSE(fs::exists(killedAside));
  EXPECT_EQ(test::ReadHostFile(live / "ORV3/DISK1/ORV31.001"), "half a copy");
  EXPECT_EQ(CacheNames(), (std::vector<std::string>{".CD-<key>.<run>.tmp", "CD-<key>"}));
}

// A copy of the same records whose bytes are not the CD's (a folder CD has no image file
// to know it by, so its bytes are compared) is made afresh; one whose bytes are the CD's
// is used as it is.
TEST_F(CdExtractionTest, ACopyIsUsedOnlyWhenItHoldsTheCdsBytes) {
  const fs::path file = "ORV3/DISK1/ORV31.001";
  ASSERT_TRUE(Prepare());
  const std::uint32_t stamp = test::DosStamp("D:\\ORV3\\DISK1\\ORV31.001");
  drives.Write('D', file.string(), std::string(9'999, 'x') + "y");
  test::SetHostTime(drives.Host('D', file.string()), 1995, 8, 24, 11, 30, 2);
  ASSERT_EQ(test::DosStamp("D:\\ORV3\\DISK1\\ORV31.001"), stamp) << "the same records";
  statuses.clear();
  ASSERT_TRUE(Prepare());
  EXPECT_FALSE(statuses.empty()) << "copied again";
  EXPECT_EQ(test::ReadHostFile(CopyOfCd() / file), std::string(9'999, 'x') + "y");
  EXPECT_EQ(CacheNames(), std::vector<std::string>{"CD-<key>"});

  statuses.clear();
  ASSERT_TRUE(Prepare());
  EXPECT_TRUE(statuses.empty()) << "the same bytes: no copy";
}

TEST_F(CdExtractionTest, ARootThatNamesNoMappedDriveGivesNoCopy) {
  for (const char* root : {"Q:", "D", "", "D:\\ORV3"}) {
    SCOPED_TRACE(root);
    EXPECT_FALSE(Prepare(root));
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
