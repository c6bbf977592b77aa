#include "copy/cd_extraction.h"

#include <gtest/gtest.h>

#include <QTest>
#include <filesystem>
#include <fstream>
#include <optional>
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
  // Extracts the folder of below, noting each status line the window shows.
  bool Extract(const std::string& below, std::string* path = nullptr) {
    copy::CopySession session;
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
  drives.MapTo('F', cache);
  test::ExpectSameTree(drives.Host('D', "ORV3"), "D:\\ORV3", cache / "ORV3", "F:\\ORV3");
  dos::Drives().Unmap('F');
  EXPECT_TRUE(fs::exists(cache / "~DONE" / "ORV3"));
  EXPECT_FALSE(fs::exists(cache / "ACROBAT"));

  statuses.clear();
  std::ofstream(cache / "ORV3" / "KEPT") << "a copy that is complete is not made again";
  ASSERT_TRUE(Extract("\\ORV3\\DISK2", &path));
  EXPECT_EQ(path, "F:\\ORV3\\DISK2");
  EXPECT_TRUE(statuses.empty()) << "no window";
  EXPECT_TRUE(fs::exists(cache / "ORV3" / "KEPT"));
  EXPECT_TRUE(boxes.Log().empty());
}

TEST_F(CdExtractionTest, ACancelledCopyLeavesNothingAndTheNextOneStartsAfresh) {
  drives.Write('D', "ORV3/DISK3/LARGE.BIN", std::string(200'000, 'l'));
  fs::create_directories(cache / "ORV3");
  std::ofstream(cache / "ORV3" / "HALF") << "left by a run that never ended";
  {
    const test::EveryMessagePass user([] {
      if (test::RunningProgress() != nullptr && test::RunningProgress()->isVisible())
        QTest::mouseClick(test::RunningProgress()->Cancel, Qt::LeftButton);
    });
    EXPECT_FALSE(Extract("\\ORV3\\DISK1"));
  }
  EXPECT_FALSE(fs::exists(cache / "ORV3"));
  EXPECT_FALSE(fs::exists(cache / "~DONE" / "ORV3"));

  ASSERT_TRUE(Extract("\\ORV3\\DISK1"));
  EXPECT_FALSE(fs::exists(cache / "ORV3" / "HALF"));
  EXPECT_TRUE(fs::exists(cache / "ORV3" / "DISK3" / "LARGE.BIN"));
}

TEST_F(CdExtractionTest, AFailedCopyIsRemovedAndRaisesItsError) {
  std::ofstream(cache / "~DONE") << "a file where the markers' folder belongs";
  EXPECT_THROW(Extract("\\ACROBAT\\AR32E30.EXE"), dos::IoError);
  EXPECT_FALSE(fs::exists(cache / "ACROBAT"));
  EXPECT_EQ(dos::Drives().Find('F'), nullptr);
}

TEST_F(CdExtractionTest, APathInNoFolderOfTheCdGivesNoCopy) {
  drives.Write('D', "SETUP.EXE", "at the root\n");
  for (const char* below : {"\\SETUP.EXE", "\\NONE\\SETUP.EXE", "\\", "ORV3"}) {
    SCOPED_TRACE(below);
    EXPECT_FALSE(Extract(below));
  }
  EXPECT_TRUE(statuses.empty());
  EXPECT_TRUE(fs::is_empty(cache));
}

TEST_F(CdExtractionTest, OnlyAnEntryWithoutHostFilesNeedsExtraction) {
  EXPECT_FALSE(copy::NeedsExtraction("D:\\ORV3\\DISK1"));
  EXPECT_FALSE(copy::NeedsExtraction("D:\\ACROBAT\\AR32E30.EXE"));
  EXPECT_FALSE(copy::NeedsExtraction("D:\\NONE")) << "a missing entry is reported where it is started";
}

}  // namespace
