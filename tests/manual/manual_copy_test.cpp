/*
 * Runs the manual copy command as the menu would and checks the files it leaves, the message boxes
 * it logs, the windows it shows and what it releases. The fixture maps C and D and sets the CdRoot
 * global; Run() then arms the chooser's steps, calls CopyManual inside the application's guard and
 * saves the session's window pointers for ExpectEverythingReleased(). The command's path is
 * chooser, search for PDF files, progress window, report, and the tests stop it at different
 * points of that path. Loops make their own recorders for each case, since the fixture's ones
 * collect over the whole test.
 */
#include "manual/manual_copy.h"

#include <gtest/gtest.h>

#include <QTest>
#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "copy/progress_window.h"
#include "fileutil/cd_root.h"
#include "manual/inpdir.h"
#include "manual/watchers.h"
#include "platform/dos/find.h"
#include "platform/mapping/open_drive.h"
#include "platform/ui/application.h"
#include "platform/ui/button.h"
#include "platform/ui/directory_list_box.h"
#include "platform/ui/label.h"
#include "support/app_test.h"
#include "support/copy_windows.h"
#include "support/dos_tree.h"
#include "support/floppy_tools.h"
#include "support/held.h"
#include "support/scripted_ui.h"
#include "support/temp_drives.h"
#include "support/user_actions.h"
#include "support/widgets.h"

namespace {

using ui::native::WidgetOf;

namespace fs = std::filesystem;
using inpdir::TInpDirectory;

// The three ordinary endings, written as the scripted boxes log them: title, text and flags.
// Errors raised by DOS calls are logged under the title "ORV CD" instead.
const std::string kCopied = "box ORV Manual|The ORV manual has been copied.|0x40";
const std::string kStopped = "box ORV Manual|File copy has been stopped.|0x30";
const std::string kNotFound = "box Error 2|The ORV Manual could not be found!|0x30";

// Lists one folder level, with "/" after a folder's name so that it cannot pass for a file. The
// names are sorted because a directory iterator promises no order. A missing folder throws, so
// callers create it first.
std::vector<std::string> FileNames(const fs::path& folder) {
  std::vector<std::string> names;
  for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
    names.push_back(entry.path().filename().string() + (entry.is_directory() ? "/" : ""));
  }
  std::sort(names.begin(), names.end());
  return names;
}

// The CD is drive D:, the user's home C: with the folder TARGET.
class ManualCopyTest : public test::AppTest {
 protected:
  ManualCopyTest() {
    app.SetMessagePassInterval(std::chrono::nanoseconds(0));  // the watches see every pass
    drives.Map('C');
    drives.MakeDir('C', "TARGET");
    drives.Map('D');
    // CdRoot is a global of the whole test program. Setting it in the constructor keeps a test
    // from depending on what ran before it.
    CdRoot = "D:";
  }

  // The manual is the folder directly below the CD's root, so "ORV3" and "A.PDF" give
  // ORV3/MANUAL/A.PDF. The name may hold a subfolder, as in "SUB/DEEP.PDF".
  void WriteManual(const std::string& manual, const std::string& name, const std::string& content) {
    drives.Write('D', manual + "/MANUAL/" + name, content);
  }

  // Runs the command as the menu would, inside the application's guard. The chooser's
  // steps run while it is up; the default picks the folder and clicks OK.
  void Run(const std::string& key, const std::function<void(TInpDirectory&)>& choose) {
    copy::CopySession session;
    // The command creates its own chooser, so the steps look it up when they run and not here,
    // where it does not exist yet.
    test::ModalScript script([&] { choose(*inpdir::RunningChooser()); });
    // The guard turns an error raised by the command into a message box. Control therefore comes
    // back here after a failure too, and the two pointers below can be read.
    app.Guard([&] { manual::CopyManual(session, key); });
    // The session ends with this method, so its pointers are copied out first. They are meant to
    // be compared with null and not followed, because a window they name may be gone.
    chooserLeft = session.InpDirectory;
    formLeft = session.FileCopyForm;
  }

  // Sets the list's directory directly and clicks OK, which skips the folder clicks for tests that
  // are about the copying.
  void RunInto(const std::string& key, const std::string& target) {
    Run(key, [&](TInpDirectory& chooser) {
      chooser.DirectoryListBox1->SetDirectory(target);
      QTest::mouseClick(WidgetOf(chooser.OK), Qt::LeftButton);
    });
  }

  // Checks the release from two sides: the session no longer points to either window, and Qt has
  // no visible top-level window left.
  void ExpectEverythingReleased() {
    EXPECT_EQ(chooserLeft, nullptr);
    EXPECT_EQ(formLeft, nullptr);
    for (QWidget* window : QApplication::topLevelWidgets()) {
      EXPECT_FALSE(window->isVisible()) << window->windowTitle().toStdString() << " is left on screen";
    }
  }

  // Records windows from the start of the test. A loop that expects the captions of one case makes
  // a recorder of its own.
  test::ShownWindows shown;
  // The session's chooser and progress window when the command has ended.
  ui::Form* chooserLeft = nullptr;
  copy::TFileCopyForm* formLeft = nullptr;
};

TEST_F(ManualCopyTest, EachKeyCopiesItsManualFromTheReadOnlyCd) {
  struct Case {
    const char* key;
    const char* manual;
  };
  // Two of the keys lead to the same folder, ORV3; the 2.24 key leads to ORV22.
  for (const Case& c :
       {Case{"COPY3.1MANUAL", "ORV3"}, Case{"COPYMANUAL", "ORV3"}, Case{"COPY2.24MANUAL", "ORV22"}}) {
    // Takes the boxes of this round, so its log holds a single report and not those of earlier
    // keys.
    test::ScriptedUi caseBoxes;
    fs::remove_all(drives.Host('C', "TARGET"));
    drives.MakeDir('C', "TARGET");
    const fs::path cd = fs::path(ORV_DEMOCD);
    // The CD is mapped read-only, so the command must manage without write access to its source.
    drives.MapTo('D', cd, true);
    Run(c.key, [](TInpDirectory& chooser) {
      EXPECT_EQ(WidgetOf(&chooser)->windowTitle().toStdString(), "Copy ORV Manual To...");
      // The chooser opens on the root of C: whatever the key.
      EXPECT_EQ(chooser.DirectoryListBox1->Directory(), "c:\\");
      chooser.DirectoryListBox1->SetDirectory("C:\\TARGET");
      QTest::mouseClick(WidgetOf(chooser.OK), Qt::LeftButton);
    });
    const fs::path manual = cd / c.manual / "MANUAL";
    EXPECT_EQ(FileNames(drives.Host('C', "TARGET")), FileNames(manual)) << c.key;
    for (const std::string& name : FileNames(manual)) {
      EXPECT_EQ(test::ReadHostFile(drives.Host('C', "TARGET/" + name)), test::ReadHostFile(manual / name))
          << name;
    }
    EXPECT_EQ(caseBoxes.Log(), std::vector<std::string>{kCopied}) << c.key;
    ExpectEverythingReleased();
  }
}

TEST_F(ManualCopyTest, TheChooserComesFirstThenTheProgressWindowThenTheReportAfterItClosed) {
  WriteManual("ORV3", "A.PDF", "a");
  // Called while the report is up, which is the one moment that shows the order of release: the
  // progress window is already gone and the chooser is still there.
  boxes.OnBox([](const ui::MessageBoxCall&) {
    EXPECT_EQ(test::RunningProgress(), nullptr) << "the progress window is freed before the report";
    EXPECT_NE(inpdir::RunningChooser(), nullptr) << "the chooser is freed after the report";
  });
  test::GaugeWatch watch;
  std::string status;
  // The caption is copied during the run, as the window no longer exists when the command returns.
  watch.OnMessages = [&](copy::TFileCopyForm& progress) {
    status = progress.Label1->Caption();
    EXPECT_TRUE(WidgetOf(&progress)->isVisible());
  };
  RunInto("COPYMANUAL", "C:\\TARGET");
  EXPECT_EQ(shown.Captions(), (std::vector<std::string>{"Copy ORV Manual To...", "Copying Files"}));
  EXPECT_EQ(status, "Copying ORV Manual...");
  EXPECT_EQ(boxes.Log(), std::vector<std::string>{kCopied});
  ExpectEverythingReleased();
}

// The steps move the list to C:\TARGET before they cancel. The copy is dropped, but the move of
// the process's current directory is not undone.
TEST_F(ManualCopyTest, ACancelledChooserCopiesAndShowsNothing) {
  WriteManual("ORV3", "A.PDF", "a");
  const std::pair<const char*, void (*)(TInpDirectory&)> cancels[] = {
      {"Cancel", [](TInpDirectory& c) { QTest::mouseClick(WidgetOf(c.Cancel), Qt::LeftButton); }},
      {"closed from the title bar", [](TInpDirectory& c) { WidgetOf(&c)->close(); }},
      {"Alt+F4",
       [](TInpDirectory& c) { QTest::keyClick(WidgetOf(c.DirectoryListBox1), Qt::Key_F4, Qt::AltModifier); }},
  };
  for (const auto& [name, cancel] : cancels) {
    test::ScriptedUi caseBoxes;
    test::ShownWindows caseShown;
    // Captured by name: clang before 16 takes no structured binding into a lambda.
    Run("COPY3.1MANUAL", [cancel = cancel](TInpDirectory& chooser) {
      // Moving first makes the check on the folder meaningful: had the command ignored the cancel,
      // the file would have landed in TARGET.
      chooser.DirectoryListBox1->SetDirectory("C:\\TARGET");
      cancel(chooser);
    });
    EXPECT_TRUE(FileNames(drives.Host('C', "TARGET")).empty()) << name;
    EXPECT_TRUE(caseBoxes.Log().empty()) << name;
    EXPECT_EQ(caseShown.Captions(), std::vector<std::string>{"Copy ORV Manual To..."}) << name;
    EXPECT_EQ(dos::GetDir(0), "C:\\TARGET") << name << ": the process stays where the chooser was left";
    ExpectEverythingReleased();
  }
}

// The search comes after the chooser, so the user picks a folder first and then learns that
// nothing was found. The progress window belongs to a copy that has files, and its caption must
// not appear.
TEST_F(ManualCopyTest, WithoutAPdfFileTheManualIsNotFoundAndNoProgressWindowOpens) {
  struct Case {
    const char* name;
    std::function<void()> setUp;
  };
  const Case cases[] = {
      {"no manual folder", [] {}},
      {"an empty MANUAL", [this] { drives.MakeDir('D', "ORV3/MANUAL"); }},
      {"only other files, hidden and system PDFs and a PDF folder",
       [this] {
         // Each entry is near to a match but does not count: another extension, a hidden file, a
         // system file, a folder with a PDF name and a PDF one level too deep.
         WriteManual("ORV3", "README.TXT", "r");
         test::SetDosAttrib(drives.Write('D', "ORV3/MANUAL/HIDDEN.PDF", "h"), 0x02);
         test::SetDosAttrib(drives.Write('D', "ORV3/MANUAL/SYSTEM.PDF", "s"), 0x04);
         drives.MakeDir('D', "ORV3/MANUAL/FOLDER.PDF");
         WriteManual("ORV3", "SUB/DEEP.PDF", "d");
       }},
      {"only the other manual", [this] { WriteManual("ORV22", "ORVREF22.PDF", "2"); }},
  };
  for (const Case& c : cases) {
    test::ScriptedUi caseBoxes;
    test::ShownWindows caseShown;
    // Clears what the case before put on the CD; mapping D again provides an empty drive.
    fs::remove_all(drives.Host('D'));
    drives.Map('D');
    c.setUp();
    RunInto("COPY3.1MANUAL", "C:\\TARGET");
    EXPECT_EQ(caseBoxes.Log(), std::vector<std::string>{kNotFound}) << c.name;
    EXPECT_EQ(caseShown.Captions(), std::vector<std::string>{"Copy ORV Manual To..."}) << c.name;
    EXPECT_TRUE(FileNames(drives.Host('C', "TARGET")).empty()) << c.name;
    ExpectEverythingReleased();
  }
}

TEST_F(ManualCopyTest, OnlyTheOrdinaryPdfFilesOfMANUALItselfAreCopied) {
  WriteManual("ORV3", "PLAIN.PDF", "plain");
  // A read-only PDF still counts as ordinary and is copied. The hidden, system and dot-named files
  // after it, the folder and the file in SUB are passed over.
  test::SetDosAttrib(drives.Write('D', "ORV3/MANUAL/LOCKED.PDF", "locked"), 0x01);
  test::SetDosAttrib(drives.Write('D', "ORV3/MANUAL/HIDDEN.PDF", "h"), 0x02);
  test::SetDosAttrib(drives.Write('D', "ORV3/MANUAL/SYSTEM.PDF", "s"), 0x04);
  drives.Write('D', "ORV3/MANUAL/.secret.pdf", "dot");
  WriteManual("ORV3", "NOTES.TXT", "n");
  WriteManual("ORV3", "SUB/DEEP.PDF", "d");
  drives.MakeDir('D', "ORV3/MANUAL/FOLDER.PDF");
  RunInto("COPY3.1MANUAL", "C:\\TARGET");
  EXPECT_EQ(FileNames(drives.Host('C', "TARGET")), (std::vector<std::string>{"LOCKED.PDF", "PLAIN.PDF"}));
  EXPECT_EQ(boxes.Log(), std::vector<std::string>{kCopied});
}

TEST_F(ManualCopyTest, AFileOfTheSameNameIsOverwrittenWithoutAQuestion) {
  WriteManual("ORV3", "GUIDE.PDF", "new guide");
  // The old file has 30 characters and the new one 9. A copy that wrote over it without cutting it
  // to length would leave the old tail and fail the comparison.
  drives.Write('C', "TARGET/GUIDE.PDF", "an older and much longer guide");
  drives.Write('C', "TARGET/OTHER.PDF", "kept");
  RunInto("COPY3.1MANUAL", "C:\\TARGET");
  EXPECT_EQ(test::ReadHostFile(drives.Host('C', "TARGET/GUIDE.PDF")), "new guide");
  EXPECT_EQ(test::ReadHostFile(drives.Host('C', "TARGET/OTHER.PDF")), "kept");
  EXPECT_EQ(boxes.Log(), std::vector<std::string>{kCopied});
}

// The stamps are compared as DOS reports them on both sides, because DOS keeps seconds in steps of
// two and the odd second set here cannot survive as it is.
TEST_F(ManualCopyTest, CopiesGetTheSourcesDateAndTimeButNotItsAttributes) {
  const fs::path locked = drives.Write('D', "ORV3/MANUAL/LOCKED.PDF", "locked");
  test::SetHostTime(locked, 2001, 2, 3, 4, 5, 7);
  test::SetDosAttrib(locked, 0x01);
  // An empty file passes no data at all, yet it has to be created and stamped.
  const fs::path empty = drives.Write('D', "ORV3/MANUAL/EMPTY.PDF", "");
  test::SetHostTime(empty, 1999, 12, 31, 23, 59, 58);
  RunInto("COPY3.1MANUAL", "C:\\TARGET");
  for (const char* name : {"LOCKED.PDF", "EMPTY.PDF"}) {
    EXPECT_EQ(test::DosStamp(std::string("C:\\TARGET\\") + name),
              test::DosStamp(std::string("D:\\ORV3\\MANUAL\\") + name))
        << name;
  }
  std::uint8_t attr = 0;
  // The source is read-only and its copy is not, so the user can change or delete it, and a later
  // copy can overwrite it.
  ASSERT_EQ(dos::GetFAttr("C:\\TARGET\\LOCKED.PDF", attr), 0);
  EXPECT_EQ(attr & dos::faReadOnly, 0);
  EXPECT_EQ(fs::file_size(drives.Host('C', "TARGET/EMPTY.PDF")), 0u);
}

TEST_F(ManualCopyTest, TheGaugeMovesAWholeBlockForEveryReadAndStopsAtItsLastAcceptedValue) {
  WriteManual("ORV3", "A0.PDF", "");
  WriteManual("ORV3", "B2048.PDF", std::string(2048, 'b'));
  WriteManual("ORV3", "C20000.PDF", std::string(20000, 'c'));
  test::GaugeWatch watch;
  RunInto("COPY3.1MANUAL", "C:\\TARGET");
  // The maximum is the sum of the file sizes: 0 + 2048 + 20000 = 22048.
  EXPECT_EQ(watch.MaxValue(), 22048);
  // A0: one read; B2048: 2048, then 0; C20000: steps up to 20480, after which the next
  // sum, 22528, is beyond the maximum and every later one is refused as well.
  std::vector<std::int32_t> expected{0};
  // Ten steps of 2048. A0 takes one and B2048 two, which makes 6144; C20000 needs eleven reads,
  // ten with data and one that finds the end, and the first seven of them bring the gauge to
  // 20480.
  for (std::int32_t step = 2048; step <= 20480; step += 2048) expected.push_back(step);
  EXPECT_EQ(watch.Steps(), expected);
  EXPECT_EQ(fs::file_size(drives.Host('C', "TARGET/B2048.PDF")), 2048u);
  // The gauge stands still before the copying ends, so the content is checked to show that the
  // refused steps cost no data.
  EXPECT_EQ(test::ReadHostFile(drives.Host('C', "TARGET/C20000.PDF")), std::string(20000, 'c'));
  EXPECT_EQ(boxes.Log(), std::vector<std::string>{kCopied});
}

// A file counts as whole once the read that finds its end is done. Cancelling before that removes
// it, even if all its bytes were already written.
TEST_F(ManualCopyTest, CancelRemovesAFileCutShortKeepsTheWholeOnesStampedAndCopiesNoMore) {
  test::SetHostTime(drives.Write('D', "ORV3/MANUAL/A.PDF", "a"), 2003, 4, 5, 6, 7, 8);
  test::SetHostTime(drives.Write('D', "ORV3/MANUAL/B.PDF", std::string(5000, 'b')), 2004, 4, 5, 6, 7, 8);
  WriteManual("ORV3", "C.PDF", std::string(100'000, 'c'));
  struct Case {
    const char* name;
    std::int32_t cancelAt;  // the gauge in the pass after a read: A.PDF reads at 2048 and
                            // 4096, B.PDF at 6144, 8192, 10240 and its end at 12288
    std::vector<std::string> left;
  };
  // A.PDF has one byte, so its first read already took everything, but the end has not been seen
  // and the file is removed. B.PDF has 5000 bytes: reads of 2048, 2048, 904 and 0 lead from 6144
  // to 12288, where it is kept.
  const Case cases[] = {
      {"right after the first read", 2048, {}},
      {"right after the first read of the second file", 6144, {"A.PDF"}},
      {"after the read of the second file's end", 12288, {"A.PDF", "B.PDF"}},
  };
  for (const Case& c : cases) {
    test::ScriptedUi caseBoxes;
    fs::remove_all(drives.Host('C', "TARGET"));
    drives.MakeDir('C', "TARGET");
    test::GaugeWatch watch;
    watch.OnMessages = [&c](copy::TFileCopyForm& progress) {
      // More passes may see the same gauge value, so the flag keeps the click from being repeated
      // after the cancel has been taken.
      if (progress.Gauge1->Progress() == c.cancelAt && !copy::RunningSession()->CopyCancelled) {
        QTest::mouseClick(WidgetOf(progress.Cancel), Qt::LeftButton);
      }
    };
    RunInto("COPY3.1MANUAL", "C:\\TARGET");
    EXPECT_EQ(FileNames(drives.Host('C', "TARGET")), c.left) << c.name;
    for (const std::string& name : c.left) {
      EXPECT_EQ(test::ReadHostFile(drives.Host('C', "TARGET/" + name)),
                test::ReadHostFile(drives.Host('D', "ORV3/MANUAL/" + name)))
          << c.name << ": " << name;
      // Files kept after a cancel carry the source's stamp, just as after a complete copy.
      EXPECT_EQ(test::DosStamp("C:\\TARGET\\" + name), test::DosStamp("D:\\ORV3\\MANUAL\\" + name))
          << c.name << ": " << name;
    }
    EXPECT_EQ(caseBoxes.Log(), std::vector<std::string>{kStopped}) << c.name;
    ExpectEverythingReleased();
  }
}

TEST_F(ManualCopyTest, ClosingTheProgressWindowStopsTheCopyAsCancelDoes) {
  test::SetHostTime(drives.Write('D', "ORV3/MANUAL/A.PDF", "a"), 2003, 4, 5, 6, 7, 8);
  WriteManual("ORV3", "B.PDF", std::string(100'000, 'b'));
  const std::pair<const char*, void (*)(copy::TFileCopyForm&)> closes[] = {
      {"close event", [](copy::TFileCopyForm& window) { WidgetOf(&window)->close(); }},
      {"Alt+F4",
       [](copy::TFileCopyForm& window) {
         // The key goes to the widget that has the focus in the progress window, as a real key
         // press would.
         QTest::keyClick(WidgetOf(&window)->focusWidget(), Qt::Key_F4, Qt::AltModifier);
       }},
  };
  for (const auto& [name, close] : closes) {
    test::ScriptedUi caseBoxes;
    fs::remove_all(drives.Host('C', "TARGET"));
    drives.MakeDir('C', "TARGET");
    test::GaugeWatch watch;
    bool wasUp = false;
    // Captured by name: clang before 16 takes no structured binding into a lambda.
    watch.OnMessages = [&, close = close](copy::TFileCopyForm& progress) {
      // The pass after the first read of B.PDF.
      if (progress.Gauge1->Progress() == 6144 && !copy::RunningSession()->CopyCancelled) {
        close(progress);
        // Read directly after the close request. The window must treat the request as a cancel and
        // stay, because the copy loop is still using it.
        wasUp = WidgetOf(&progress)->isVisible();
      }
    };
    RunInto("COPY3.1MANUAL", "C:\\TARGET");
    EXPECT_TRUE(wasUp) << name << ": the window stays up while the copy stops";
    EXPECT_EQ(FileNames(drives.Host('C', "TARGET")), std::vector<std::string>{"A.PDF"}) << name;
    EXPECT_EQ(caseBoxes.Log(), std::vector<std::string>{kStopped}) << name;
    ExpectEverythingReleased();
  }
}

// A root already ends in a backslash, unlike C:\TARGET, so this covers the other way of joining
// the target and a file's name.
TEST_F(ManualCopyTest, ARootTargetGetsTheFilesInTheRoot) {
  WriteManual("ORV3", "A.PDF", "a");
  RunInto("COPY3.1MANUAL", "C:\\");
  EXPECT_EQ(test::ReadHostFile(drives.Host('C', "A.PDF")), "a");
  EXPECT_EQ(boxes.Log(), std::vector<std::string>{kCopied});
}

TEST_F(ManualCopyTest, AFullTargetEndsTheCommandWithDiskFullAndReleasesEverything) {
  const fs::path first = drives.Write('D', "ORV3/MANUAL/A.PDF", std::string(3000, 'a'));
  test::SetHostTime(first, 2002, 2, 2, 2, 2, 2);
  WriteManual("ORV3", "B.PDF", "b");
  WriteManual("ORV3", "C.PDF", "c");
  // The shortage is tied to the second file, so A.PDF is copied and stamped before the error, and
  // C.PDF would come after it.
  drives.MakeFull(drives.Host('C', "TARGET/B.PDF"));
  // Compared after the run to show that neither the source nor the target file stays open when the
  // error leaves the copy loop.
  const int filesBefore = test::OpenFileCount();
  RunInto("COPY3.1MANUAL", "C:\\TARGET");
  EXPECT_EQ(boxes.Log(), std::vector<std::string>{"box ORV CD|Disk full.|0x10"});
  EXPECT_EQ(test::ReadHostFile(drives.Host('C', "TARGET/A.PDF")), std::string(3000, 'a'))
      << "a file copied before stays complete";
  EXPECT_EQ(test::DosStamp("C:\\TARGET\\A.PDF"), test::DosStamp("D:\\ORV3\\MANUAL\\A.PDF"));
  EXPECT_FALSE(fs::exists(drives.Host('C', "TARGET/C.PDF"))) << "nothing after the error runs";
  EXPECT_EQ(test::OpenFileCount(), filesBefore);
  ExpectEverythingReleased();
}

TEST_F(ManualCopyTest, AnIoErrorEndsTheCommandWithTheErrorBoxAndReleasesEverything) {
  WriteManual("ORV3", "A.PDF", "a");
  WriteManual("ORV3", "B.PDF", "b");
  // The existing target is read-only, so opening it for writing fails and its content survives. An
  // ordinary file of that name would have been overwritten.
  test::SetDosAttrib(drives.Write('C', "TARGET/B.PDF", "read-only"), 0x01);
  const int filesBefore = test::OpenFileCount();
  RunInto("COPY3.1MANUAL", "C:\\TARGET");
  EXPECT_EQ(boxes.Log(), std::vector<std::string>{"box ORV CD|File access denied.|0x10"});
  EXPECT_EQ(test::ReadHostFile(drives.Host('C', "TARGET/A.PDF")), "a");
  EXPECT_EQ(test::ReadHostFile(drives.Host('C', "TARGET/B.PDF")), "read-only");
  EXPECT_EQ(test::OpenFileCount(), filesBefore);
  ExpectEverythingReleased();
}

// A floppy of a stack has its name when the box says the copy is done; a name that
// cannot be taken is the command's error instead of its success.
TEST_F(ManualCopyTest, AStackFloppyHasItsNameBeforeTheReport) {
  WriteManual("ORV3", "A.PDF", "a");
  const struct {
    const char* what;
    bool nameTaken;  // a folder stands where the disk's image goes
    std::vector<std::string> boxes;
    std::vector<std::string> files;
  } cases[] = {{"the name is free", false, {kCopied}, {"DISK.IMG"}},
               {"a folder has the name", true, {"box ORV CD|File access denied.|0x10"}, {"DISK.IMG/", "work"}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Both cases log into the fixture's boxes, so the boxes of this case are those after the count
    // taken here.
    const std::size_t boxesBefore = boxes.Log().size();
    const fs::path floppies = drives.Root() / (c.nameTaken ? "taken" : "free");
    // A folder in the place of DISK.IMG keeps the finished image from taking that name.
    if (c.nameTaken) fs::create_directories(floppies / "DISK.IMG");
    std::string why;
    dos::Drives().Map('A', mapping::OpenFloppyFolder(floppies.string(), why), floppies.string());
    RunInto("COPY3.1MANUAL", "A:\\");
    EXPECT_EQ(std::vector<std::string>(boxes.Log().begin() + static_cast<std::ptrdiff_t>(boxesBefore),
                                       boxes.Log().end()),
              c.boxes);
    // Listed while A: is still mapped. The image must have its name by the end of the command and
    // not get it from the unmapping below.
    std::vector<std::string> names = FileNames(floppies);
    for (std::string& name : names) {
      // The name of a work file is not fixed, so it is reduced to one word before the comparison.
      // Names have changed then, and the list is sorted again.
      if (name.ends_with(".part")) name = "work";
    }
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, c.files);
    std::string copied;
    std::int64_t mtime = 0;
    if (!c.nameTaken) {
      // Looks into the image with mtools, independently of the program's own drive code. With the
      // name taken there is no finished image to open.
      EXPECT_TRUE(test::MtoolsCopyOut(floppies / "DISK.IMG", "::/A.PDF", copied, mtime));
      EXPECT_EQ(copied, "a");
    }
    // Frees the letter so that the next case can map its own folder to A.
    dos::Drives().Unmap('A');
    ExpectEverythingReleased();
  }
}

TEST_F(ManualCopyTest, WithoutDriveCTheChooserNeverShowsAndTheErrorBoxReportsIt) {
  WriteManual("ORV3", "A.PDF", "a");
  // The process moves to D before C is removed, so the error comes from the chooser's attempt to
  // open on C.
  drives.SetCurrent('D');
  dos::Drives().Unmap('C');
  // The step is there for the failing case: should the chooser appear, it is closed at once and
  // the caption check reports it.
  Run("COPY3.1MANUAL", [](TInpDirectory& chooser) { chooser.Close(); });
  EXPECT_EQ(boxes.Log(), std::vector<std::string>{"box ORV CD|Invalid drive.|0x10"});
  EXPECT_TRUE(shown.Captions().empty());
  ExpectEverythingReleased();
}

TEST_F(ManualCopyTest, TheManualsOwnFolderAsTargetLeavesEveryFileAsItIs) {
  WriteManual("ORV3", "A.PDF", "first file");
  WriteManual("ORV3", "B.PDF", std::string(5000, 'b'));
  // E: is the same host folder as D:, so the second target names the source files by a different
  // path. Comparing the path texts would not reveal that source and target are one.
  drives.MapTo('E', drives.Host('D'));
  for (const char* target : {"D:\\ORV3\\MANUAL", "E:\\ORV3\\MANUAL"}) {
    test::ScriptedUi caseBoxes;
    RunInto("COPY3.1MANUAL", target);
    // Opening a file for writing empties it, which would destroy the source here. The command must
    // leave these files alone and still report success.
    EXPECT_EQ(test::ReadHostFile(drives.Host('D', "ORV3/MANUAL/A.PDF")), "first file") << target;
    EXPECT_EQ(test::ReadHostFile(drives.Host('D', "ORV3/MANUAL/B.PDF")), std::string(5000, 'b')) << target;
    EXPECT_EQ(caseBoxes.Log(), std::vector<std::string>{kCopied}) << target;
  }
}

}  // namespace
