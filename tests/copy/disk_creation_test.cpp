/*
 * Runs the disk creation command on the demo CD or a copy of it, with scripted answers to the
 * message boxes, and compares the floppies with the CD's folders. The fixture maps D: and, at each
 * insert prompt, a host folder as A:. Run starts the command under Guard while a watcher notes
 * what the progress window shows. A test arranges drives and answers first, calls Run, then checks
 * the box log, the statuses and the floppy folders.
 */
#include "copy/disk_creation.h"

#include <gtest/gtest.h>

#ifndef ORV_WINDOWLESS_UI
#include <QTest>
#endif
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <regex>
#include <utility>

#include "copy/copy_session.h"
#include "copy/progress_window.h"
#include "fileutil/cd_root.h"
#include "fileutil/fileutil.h"
#include "platform/dos/drive_table.h"
#include "platform/mapping/open_drive.h"
#include "platform/ui/application.h"
#include "platform/ui/button.h"
#include "platform/ui/gauge.h"
#include "platform/ui/label.h"
#include "support/app_test.h"
#include "support/dos_tree.h"
#include "support/floppy_tools.h"
#include "support/held.h"
#include "support/message_pass.h"
#include "support/scripted_ui.h"
#include "support/shown.h"
#include "support/temp_drives.h"
#ifndef ORV_WINDOWLESS_UI
#include "support/copy_windows.h"
#include "support/widgets.h"
#endif
#ifndef _WIN32
#include "support/host_file_limit.h"
#endif

namespace {

namespace fs = std::filesystem;

// Shared by the tests and mapped read-only; a test that changes the CD's folders works on a copy.
const fs::path kDemoCd = ORV_DEMOCD;

// One disk set: key is what the command is given, and folder holds the subfolders DISK1 up to DISK
// and the count.
struct DiskSet {
  std::string key;
  int count;
  std::string folder;  // on the CD
};
// GoogleTest finds this overload by the argument's type and prints the key instead of the struct's
// bytes.
void PrintTo(const DiskSet& set, std::ostream* out) { *out << set.key; }

const DiskSet kVersion31{"CREATE3.1INSTALLATIONDISKS", 7, "ORV3"};
const DiskSet kVersion224{"CREATE2.24INSTALLATIONDISKS", 5, "ORV22"};

// The user's side: the CD in D:, and a fresh floppy put into A: at every "Insert disk"
// prompt. Records the status line and the gauge's maximum of every progress window.
class DiskCreationTest : public test::AppTest {
 protected:
  DiskCreationTest() {
    app.SetMessagePassInterval(std::chrono::nanoseconds(0));  // the user acts in a given pass
    UseCd(kDemoCd);
    boxes.OnBox([this](const ui::MessageBoxCall& call) {
      // Ties each box to the progress seen before it: the opening box and the prompt for disk 1
      // both note 0, the prompt for disk 2 notes 1.
      promptsAfterStatuses.push_back(static_cast<int>(statuses.size()));
      // "Insert disk " has 12 characters, so the rest of "Insert disk 3 in drive A:" starts at the
      // number and stoi stops at the space after the 3.
      if (call.text.starts_with("Insert disk ")) InsertFloppy(std::stoi(call.text.substr(12)));
    });
  }

  // The command finds the CD through the global CdRoot, so the root is set together with the drive
  // it names.
  void UseCd(const fs::path& folder) {
    drives.MapTo('D', folder, /*readOnly=*/true);
    CdRoot = "D:";
  }
  fs::path Floppy(int disk) { return drives.Root() / ("floppy" + std::to_string(disk)); }
  // An existing folder is kept with its files, so a test can prepare a floppy before the prompt
  // puts it into A:.
  void InsertFloppy(int disk) {
    fs::create_directories(Floppy(disk));
    drives.MapTo('A', Floppy(disk));
  }

  // Runs the command as the menu's click handler does, with the user watching.
  void Run(
      const std::string& key, std::function<void()> user = [] {}) {
    copy::CopySession session;
    // Declared after session, so the watcher goes first and never reads a session that is gone.
    test::EveryMessagePass watch([this, &session, user = std::move(user)] {
      // The user's reaction runs only while the session has a window, so reactions need no check
      // of their own for one.
      if (session.FileCopyForm == nullptr) return;
      if (test::Shown(session.FileCopyForm)) {
        const std::string caption = session.FileCopyForm->Label1->Caption();
        // A new caption starts an entry, and the same caption keeps rewriting its own: "Creating
        // Disk 1 ..." is pushed bare, then becomes "Creating Disk 1 ... max N" with the latest N.
        // Without the comparison every pass would add a line.
        if (statuses.empty() || !statuses.back().starts_with(caption + " max ")) statuses.push_back(caption);
        statuses.back() = caption + " max " + std::to_string(session.FileCopyForm->Gauge1->MaxValue());
      }
      user();
    });
    // An error the command raises comes out of Guard as a box titled "ORV CD", which the failure
    // tests expect at the end of the log.
    app.Guard([&] { copy::CreateInstallDisks(session, key); });
    formLeft = session.FileCopyForm;
  }

  // Gives the opening box, a beep and a box for each prompt, and the report if finished. Two
  // prompts without the report make 1 + 2 * 2 = 5 entries. Callers append an expected error box
  // themselves.
  static std::vector<std::string> ExpectedLog(const DiskSet& set, int prompts, bool finished) {
    std::vector<std::string> log = {"box Create Disks|Please have " + std::to_string(set.count) +
                                    " formated disks ready.|0x40"};
    for (int disk = 1; disk <= prompts; ++disk) {
      log.push_back("beep");
      log.push_back("box Insert Disk|Insert disk " + std::to_string(disk) + " in drive A:|0x41");
    }
    if (finished)
      log.push_back("box Finished|" + std::to_string(set.count) + " ORV disks have been created.|0x40");
    return log;
  }

  // After a run A: still names the floppy inserted last, so it is mapped to the disk being
  // compared; the DOS stamps are read through the drive. A: stays on that disk afterwards.
  void ExpectDiskWritten(const DiskSet& set, int disk) {
    SCOPED_TRACE("disk " + std::to_string(disk));
    const std::string dir = set.folder + "\\DISK" + std::to_string(disk);
    drives.MapTo('A', Floppy(disk));
    test::ExpectSameTree(drives.Host('D', dir), "D:\\" + dir, Floppy(disk), "A:");
  }

  void ExpectNothingLeft() {
    EXPECT_EQ(formLeft, nullptr);
    EXPECT_EQ(test::TopLevelWindows(), windowsBefore);
    EXPECT_FALSE(copy::CopyRunning());
  }

  copy::TFileCopyForm* formLeft = nullptr;  // the session's window when the command has ended
  std::vector<std::string> statuses;        // each window's status line and the gauge's maximum at its end
  std::vector<int> promptsAfterStatuses;    // status lines seen when each box came up
  // Counted while the fixture is built, so windows that exist before the command are not taken for
  // leftovers.
  int windowsBefore = test::TopLevelWindows();
};

class BothVersions : public DiskCreationTest, public testing::WithParamInterface<DiskSet> {};

TEST_P(BothVersions, AsksForEveryDiskWritesItsCdFolderAndReportsTheCount) {
  const DiskSet& set = GetParam();

  Run(set.key);

  EXPECT_EQ(boxes.Log(), ExpectedLog(set, set.count, true));
  std::vector<std::string> expectedStatuses;
  // One number for each box: with 7 disks it is 0 for the opening box, 0 to 6 for the prompts and
  // 7 for the report. This proves that a disk's window comes after its own prompt and before the
  // next.
  std::vector<int> expectedTiming = {0};
  for (int disk = 1; disk <= set.count; ++disk) {
    const std::string dir = "D:\\" + set.folder + "\\DISK" + std::to_string(disk);
    expectedStatuses.push_back("Creating Disk " + std::to_string(disk) + " ... max " +
                               std::to_string(fileutil::DirSize(dir, "*.*", true)));
    expectedTiming.push_back(disk - 1);
    ExpectDiskWritten(set, disk);
  }
  expectedTiming.push_back(set.count);
  EXPECT_EQ(statuses, expectedStatuses);
  EXPECT_EQ(promptsAfterStatuses, expectedTiming);
  // The box handler makes a floppy's folder at its prompt, so a missing folder shows that no
  // further disk was asked for.
  EXPECT_FALSE(fs::exists(Floppy(set.count + 1)));
  ExpectNothingLeft();
}

// GoogleTest allows only letters, digits and underscores in these names; the folder fits, while
// the dot in the key would not.
INSTANTIATE_TEST_SUITE_P(Sets, BothVersions, testing::Values(kVersion31, kVersion224),
                         [](const auto& info) { return info.param.folder; });

TEST_F(DiskCreationTest, CancelAtTheFirstPromptWritesNothing) {
  // The first answer is for the opening box, the second for the prompt for disk 1.
  boxes.Answer(ui::IDOK);
  boxes.Answer(ui::IDCANCEL);

  Run(kVersion31.key);

  EXPECT_EQ(boxes.Log(), ExpectedLog(kVersion31, 1, false));
  EXPECT_TRUE(test::TreeListing(Floppy(1)).empty());
  EXPECT_TRUE(statuses.empty());
  ExpectNothingLeft();
}

#ifndef ORV_WINDOWLESS_UI  // the user clicks the real Cancel with Qt Test
TEST_F(DiskCreationTest, CancelInTheProgressWindowDuringDiskThreeEndsTheCommand) {
  // The caption and the exact gauge value pick a single point of the copy. This relies on the
  // fixture's zero pass interval: with a longer one, the pass at 8192 could be left out and Cancel
  // never clicked.
  Run(kVersion31.key, [] {
    // DISK3.ID takes two reads; the second read of ORV31.003 is not written.
    if (test::RunningProgress()->Label1->Caption() == "Creating Disk 3 ..." &&
        test::RunningProgress()->Gauge1->Progress() == 8192) {
      QTest::mouseClick(ui::native::WidgetOf(test::RunningProgress()->Cancel), Qt::LeftButton);
    }
  });

  // Cancel here ends the command without an error box or a report, just as at a prompt.
  EXPECT_EQ(boxes.Log(), ExpectedLog(kVersion31, 3, false));
  ExpectDiskWritten(kVersion31, 1);
  ExpectDiskWritten(kVersion31, 2);
  // The file cut short goes; the one before it stays, whole and stamped.
  EXPECT_EQ(test::TreeListing(Floppy(3)), std::vector<std::string>{"DISK3.ID"});
  EXPECT_EQ(test::ReadHostFile(Floppy(3) / "DISK3.ID"), test::ReadHostFile(kDemoCd / "ORV3/DISK3/DISK3.ID"));
  // ExpectDiskWritten left A: on disk 2, and DosStamp reads through the drive.
  drives.MapTo('A', Floppy(3));
  EXPECT_EQ(test::DosStamp("A:\\DISK3.ID"), test::DosStamp("D:\\ORV3\\DISK3\\DISK3.ID"));
  EXPECT_FALSE(fs::exists(Floppy(4)));
  ExpectNothingLeft();
}
#endif

TEST_F(DiskCreationTest, ADiskFolderThatIsNotOnTheCdEndsTheCommandWithErrorThreeAtItsCopy) {
  const fs::path cd = drives.Root() / "cd";
  fs::copy(kDemoCd, cd, fs::copy_options::recursive);
  UseCd(cd);
  // The order matters: the second case can create a file named DISK4 only because the first has
  // removed the folder.
  const std::pair<const char*, std::function<void()>> cases[] = {
      {"missing", [&] { fs::remove_all(cd / "ORV3/DISK4"); }},
      {"a file", [&] { std::ofstream(cd / "ORV3/DISK4") << "not a folder"; }},
  };
  for (const auto& [name, arrange] : cases) {
    // A new script for each case starts with an empty log; it needs its own handler, as the
    // fixture's belongs to boxes.
    test::ScriptedUi user;
    user.OnBox([this](const ui::MessageBoxCall& call) {
      if (call.text.starts_with("Insert disk ")) InsertFloppy(std::stoi(call.text.substr(12)));
    });
    // Clears what the previous case's prompt made; A: is back on disk 3 by then, through the
    // checks at the end of the loop.
    fs::remove_all(drives.Root() / "floppy4");
    statuses.clear();
    arrange();

    Run(kVersion31.key);

    // Four prompts, because the missing folder is noticed only when its copy starts, after the
    // floppy has been asked for.
    std::vector<std::string> expected = ExpectedLog(kVersion31, 4, false);
    expected.push_back("box ORV CD|Invalid filename.|0x10");
    EXPECT_EQ(user.Log(), expected) << name;
    ASSERT_EQ(statuses.size(), 4u) << name;
    EXPECT_TRUE(statuses[3].starts_with("Creating Disk 4 ... ")) << statuses[3];
    for (int disk = 1; disk <= 3; ++disk) ExpectDiskWritten(kVersion31, disk);
    EXPECT_TRUE(test::TreeListing(Floppy(4)).empty()) << name;
    EXPECT_FALSE(fs::exists(Floppy(5))) << name;
    ExpectNothingLeft();
  }
}

TEST_F(DiskCreationTest, AFloppyDriveThatIsTheDiskFolderOrLiesInItLeavesTheCdAsItWas) {
  const fs::path cd = drives.Root() / "cd";
  fs::copy(kDemoCd, cd, fs::copy_options::recursive);
  // A floppy inside the source folder makes the target part of what is being copied.
  fs::create_directories(cd / "ORV22/DISK1/FLOPPY");
  UseCd(cd);
  const auto before = test::Snapshot(cd);
  for (const char* floppy : {"ORV22/DISK1", "ORV22/DISK1/FLOPPY"}) {
    test::ScriptedUi user;  // leaves A: where it is mapped
    // OK for the opening box and for disk 1, Cancel at disk 2, so only the copy of DISK1 is
    // attempted.
    user.Answer(ui::IDOK);
    user.Answer(ui::IDOK);
    user.Answer(ui::IDCANCEL);
    drives.MapTo('A', cd / floppy);

    Run(kVersion224.key);

    EXPECT_EQ(user.Log(), ExpectedLog(kVersion224, 2, false)) << floppy;
    // The snapshot holds modification times as well as bytes, so a file rewritten with its own
    // content can show too.
    EXPECT_EQ(test::Snapshot(cd), before) << floppy;
    ExpectNothingLeft();
  }
}

TEST_F(DiskCreationTest, FullFloppyEndsWithDiskFullAndNoReport) {
  // Prepared ahead of the run; the prompt maps this same folder and keeps the file that stands for
  // the full disk.
  fs::create_directories(Floppy(1));
  drives.MakeFull(Floppy(1) / "ORV22.001");
  // A source or target file left open by the failed copy would raise this count.
  const int openBefore = test::OpenFileCount();

  Run(kVersion224.key);

  std::vector<std::string> expected = ExpectedLog(kVersion224, 1, false);
  expected.push_back("box ORV CD|Disk full.|0x10");
  EXPECT_EQ(boxes.Log(), expected);
  // The error box comes after one status line, so the copy of disk 1 had begun.
  EXPECT_EQ(promptsAfterStatuses.back(), 1);
  EXPECT_EQ(test::OpenFileCount(), openBefore);
  ExpectNothingLeft();
}

TEST_F(DiskCreationTest, FloppyKeepsItsOtherFilesAndSameNamesAreOverwritten) {
  // Puts the floppy in early so that the old files can be written through A:; the prompt for disk
  // 1 later maps the same folder again.
  InsertFloppy(1);
  drives.Write('A', "OLD.TXT", "kept");
  // Any of this text left behind the new content would fail the byte comparison below.
  drives.Write('A', "DISK1.ID", "a stale and longer identification text");
  boxes.Answer(ui::IDOK);
  boxes.Answer(ui::IDOK);
  boxes.Answer(ui::IDCANCEL);

  Run(kVersion224.key);

  EXPECT_EQ(boxes.Log(), ExpectedLog(kVersion224, 2, false));
  EXPECT_EQ(test::ReadHostFile(Floppy(1) / "OLD.TXT"), "kept");
  EXPECT_EQ(test::ReadHostFile(Floppy(1) / "DISK1.ID"), test::ReadHostFile(kDemoCd / "ORV22/DISK1/DISK1.ID"));
  EXPECT_EQ(test::TreeListing(Floppy(1)),
            (std::vector<std::string>{"DISK1.ID", "OLD.TXT", "ORV22.001", "SETUP.EXE", "SETUP.INF"}));
}

// A: as a stack of floppy images: every disk has its image name when the command's last
// box shows, whichever box it is, and the box names the true cause.
TEST_F(DiskCreationTest, EveryDiskOfAStackHasItsNameWhenTheLastBoxShows) {
  const struct {
    const char* what;
    std::function<void(const fs::path& cd, const fs::path& floppies)> arrange;
    int prompts;
    const char* lastBox;
    std::vector<std::string> images;  // at the last box
  } cases[] = {
      {"the success box",
       [](const fs::path&, const fs::path&) {},
       5,
       "box Finished|5 ORV disks have been created.|0x40",
       {"ORV22_DISK1.IMG", "ORV22_DISK2.IMG", "ORV22_DISK3.IMG", "ORV22_DISK4.IMG", "ORV22_DISK5.IMG"}},
      {"a disk folder larger than a floppy",
       [](const fs::path& cd, const fs::path&) {
         // 1,500,000 bytes are more than the 1,474,560 of a 1.44 MB floppy.
         test::WriteHostFile(cd / "ORV22/DISK2/BIG.DAT", test::Pattern(1'500'000));
       },
       2,
       "box ORV CD|Disk full.|0x10",
       {"ORV22_DISK1.IMG", "ORV22_DISK2.IMG"}},
      {"a folder with an image's name",
       [](const fs::path&, const fs::path& floppies) { fs::create_directory(floppies / "ORV22_DISK3.IMG"); },
       3,
       "box ORV CD|File access denied.|0x10",
       {"ORV22_DISK1.IMG", "ORV22_DISK2.IMG", "ORV22_DISK3.IMG", "ORV22_DISK3.IMG.<run>.part"}},
#ifndef _WIN32  // Windows has no limit of a file's size to stand for a full host disk
      {"a full host disk at the third blank disk",
       [](const fs::path&, const fs::path&) {},
       3,
       "box ORV CD|The disk that holds FLOPPIES is full.|0x10",
       {"ORV22_DISK1.IMG", "ORV22_DISK2.IMG"}},
#endif
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const fs::path cd = drives.Root() / "cd";
    const fs::path floppies = drives.Root() / "floppies";
    dos::Drives().Unmap('A');  // Windows removes no folder that the last case's stack holds open
    fs::remove_all(cd);
    fs::remove_all(floppies);
    fs::copy(kDemoCd, cd, fs::copy_options::recursive);
    fs::create_directory(floppies);
    // Runs before the stack is opened, so a folder that has an image's name is already there.
    c.arrange(cd, floppies);
    UseCd(cd);
    std::string why;
    dos::Drives().Map('A', mapping::OpenFloppyFolder(floppies.string(), why), floppies.string());
    ASSERT_EQ(why, "");
#ifndef _WIN32
    // The case is known by the start of its description, so rewording that text would leave the
    // limit unset.
    const bool fullHost = std::string(c.what).starts_with("a full host disk");
    std::optional<test::HostFileLimit> full;
#endif
    std::vector<std::string> images;
    test::ScriptedUi user;
    user.OnBox([&]([[maybe_unused]] const ui::MessageBoxCall& call) {
#ifndef _WIN32
      if (fullHost && call.text == "Insert disk 3 in drive A:") {
        // The limit begins at the prompt for disk 3, after the first two disks, and the next box
        // lifts it again. In the other cases the reset finds nothing to end.
        full.emplace(500'000);
      } else {
        full.reset();
      }
#endif
      // Emptied at each box, so after the run the list shows the folder as it was at the last one.
      images.clear();
      // Matches a run's own ending, such as ".999-0123456789abcdef.part", which differs between
      // runs and is replaced by a fixed text for the comparison.
      static const std::regex tag(R"(\.[0-9]+-[0-9a-f]{16}\.part$)");
      for (const auto& entry : fs::directory_iterator(floppies))
        images.push_back(std::regex_replace(entry.path().filename().string(), tag, ".<run>.part"));
      // A directory iterator gives no fixed order.
      std::sort(images.begin(), images.end());
    });

    Run(kVersion224.key);

    // Finished stays false even for the success case, since its report is that case's lastBox and
    // is appended like an error box.
    std::vector<std::string> expected = ExpectedLog(kVersion224, c.prompts, false);
    // FLOPPIES stands for the host folder, whose path is known only at run time; a text without it
    // passes unchanged.
    expected.push_back(std::regex_replace(c.lastBox, std::regex("FLOPPIES"), floppies.string()));
    EXPECT_EQ(user.Log(), expected);
    EXPECT_EQ(images, c.images);
    for (const std::string& image : c.images) {
      // Only finished images are checked: one case has a folder under an image's name, and a
      // listed ".part" name holds the replaced tag, so it names no file on the disk.
      if (!fs::is_directory(floppies / image) && !image.ends_with(".part")) {
        EXPECT_TRUE(test::FsckClean(floppies / image)) << image;
      }
    }
    ExpectNothingLeft();
  }
}

}  // namespace
