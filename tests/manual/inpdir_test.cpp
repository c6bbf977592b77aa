/*
 * Drives the directory chooser through its real widgets over temporary DOS drives and checks what
 * ChooseDirectory returns, what it writes into the caller's string and where it leaves the
 * process. ChooseDirectory returns once the dialog has closed, so Choose() arms a ModalScript
 * first and the script does the clicking; the steps have to end by closing the dialog. The dialog
 * is built on first use and kept in the fixture, which is why loops over cases reset it at their
 * start. The derived fixture adds the floppy rules: entering A or B probes a file named $.$, and a
 * refusal sends the chooser to C.
 */
#include "manual/inpdir.h"

#include <gtest/gtest.h>

#include <QTest>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/dos/dos_error.h"
#include "platform/dos/drive_table.h"
#include "platform/dos/file.h"
#include "platform/dos/find.h"
#include "platform/ui/application.h"
#include "platform/ui/button.h"
#include "platform/ui/directory_list_box.h"
#include "platform/ui/drive_combo_box.h"
#include "platform/ui/label.h"
#include "support/app_test.h"
#include "support/dos_files.h"
#include "support/held.h"
#include "support/scripted_ui.h"
#include "support/temp_drives.h"
#include "support/user_actions.h"
#include "support/widgets.h"

namespace {

using ui::native::WidgetOf;

using inpdir::TInpDirectory;

// Drives and folders shared by the chooser tests. They exist before the dialog is built, because a
// new dialog takes its first directory from the process's current one.
class ChooserTest : public test::AppTest {
 protected:
  ChooserTest() {
    drives.Map('A');
    drives.Map('B');
    drives.Map('C');
    // D is left out, so E is the fourth entry of the drive list and not the fifth. DriveIndex
    // relies on exactly this set of letters.
    drives.Map('E');
    drives.MakeDir('C', "DOCS/NEW");
    // A name of one character, needed for the rule about short directories; NEW, with three, falls
    // on the other side of it.
    drives.MakeDir('C', "DOCS/N");
    drives.MakeDir('C', "My Docs");
    drives.MakeDir('E', "DATA");
    // Setting a drive's directory also makes that drive current, so the last call decides: a new
    // dialog starts on e:\data, while C still remembers \DOCS for when it is entered by letter.
    drives.SetCurrent('C', "\\DOCS");
    drives.SetCurrent('E', "\\DATA");
  }

  // Builds the dialog on demand. A test can change the drives before its first call, and after
  // dialog.reset() the next call gives a new dialog that knows nothing of the case before.
  TInpDirectory& Dialog() {
    if (!dialog) dialog = std::make_unique<TInpDirectory>();
    return *dialog;
  }

  // ChooseDirectory with steps that run while the dialog is up.
  int Choose(std::string& directory, const std::function<void(TInpDirectory&)>& steps,
             const std::string& caption = "Copy ORV Manual To...") {
    TInpDirectory& chooser = Dialog();
    // Has to exist before the modal call below, which does not return until the steps have closed
    // the dialog. An error raised by ChooseDirectory passes straight through to the caller.
    test::ModalScript script([&] { steps(chooser); });
    return inpdir::ChooseDirectory(caption, directory, chooser);
  }

  // Finds a list entry by its full displayed text, such as "new" or "mydocs~1 (My Docs)". Gives
  // null when the text is missing and also when two entries share it, so a test never clicks an
  // ambiguous one.
  QListWidgetItem* Entry(TInpDirectory& chooser, const std::string& text) {
    const auto found =
        WidgetOf(chooser.DirectoryListBox1)->findItems(QString::fromStdString(text), Qt::MatchExactly);
    return found.size() == 1 ? found.front() : nullptr;
  }

  void Open(TInpDirectory& chooser, const std::string& text) {
    const QListWidgetItem* item = Entry(chooser, text);
    // A failed ASSERT leaves just this helper; the calling steps run on and still reach the click
    // that closes the dialog, so a missing folder does not hang the test.
    ASSERT_NE(item, nullptr) << text;
    test::DoubleClickItem(*WidgetOf(chooser.DirectoryListBox1), item);
  }

  // Index of a letter in the drive list: A, B, C, E.
  static int DriveIndex(char letter) { return letter == 'E' ? 3 : letter - 'A'; }

  // Outlives the modal run, so a test can still ask whether the window was hidden after
  // ChooseDirectory returned.
  std::unique_ptr<TInpDirectory> dialog;
};

TEST_F(ChooserTest, TheDialogIsLaidOutAsDesigned) {
  TInpDirectory& chooser = Dialog();
  EXPECT_EQ(chooser.Caption(), "Select Directory");
  EXPECT_EQ(WidgetOf(&chooser)->size(), QSize(303, 232));
  // Equal minimum and maximum sizes are how Qt expresses a fixed window size.
  EXPECT_EQ(WidgetOf(&chooser)->minimumSize(), WidgetOf(&chooser)->maximumSize()) << "not resizable";
  const Qt::WindowFlags flags = WidgetOf(&chooser)->windowFlags();
  EXPECT_TRUE(flags & Qt::WindowSystemMenuHint);
  EXPECT_TRUE(flags & Qt::WindowCloseButtonHint);
  EXPECT_FALSE(flags & Qt::WindowMinimizeButtonHint);
  EXPECT_FALSE(flags & Qt::WindowMaximizeButtonHint);
  EXPECT_EQ(WidgetOf(&chooser)->font().pixelSize(), 11);

  struct Place {
    const char* name;
    QWidget* control;
    QRect geometry;
  };
  const Place places[] = {
      {"DirectoryListBox1", WidgetOf(chooser.DirectoryListBox1), {9, 42, 206, 139}},
      {"DriveComboBox1", WidgetOf(chooser.DriveComboBox1), {9, 202, 206, 19}},
      {"OK", WidgetOf(chooser.OK), {224, 9, 77, 24}},
      {"Cancel", WidgetOf(chooser.Cancel), {224, 38, 77, 24}},
  };
  for (const Place& place : places) EXPECT_EQ(place.control->geometry(), place.geometry) << place.name;
  EXPECT_EQ(WidgetOf(chooser.Label2)->pos(), QPoint(11, 5));
  EXPECT_EQ(WidgetOf(chooser.Label1)->pos(), QPoint(12, 22));
  EXPECT_EQ(WidgetOf(chooser.Label3)->pos(), QPoint(11, 186));
  EXPECT_EQ(chooser.Label2->Caption(), "Folders:");
  EXPECT_EQ(chooser.Label3->Caption(), "Drives:");
  EXPECT_EQ(chooser.Label1->Caption(), "e:\\data") << "the linked label shows the list's directory";

  EXPECT_EQ(WidgetOf(chooser.OK)->text(), "&OK");
  EXPECT_TRUE(WidgetOf(chooser.OK)->isDefault());
  // The button's modal result is the number ChooseDirectory returns: 1 here, and 2 for Cancel
  // below.
  EXPECT_EQ(chooser.OK->ModalResult(), 1);
  EXPECT_EQ(WidgetOf(chooser.Cancel)->text(), "&Cancel");
  EXPECT_FALSE(WidgetOf(chooser.Cancel)->isDefault());
  EXPECT_EQ(chooser.Cancel->ModalResult(), 2);

  // The focus chain is a ring, so the walk starts at the directory list and stops when it comes
  // round to it again. Widgets that Tab does not reach, such as labels, are filtered out; the
  // drive box comes last although it sits below the list.
  std::vector<QWidget*> order{WidgetOf(chooser.DirectoryListBox1)};
  for (QWidget* next = order.back()->nextInFocusChain(); next != WidgetOf(chooser.DirectoryListBox1);
       next = next->nextInFocusChain()) {
    if (next->focusPolicy() & Qt::TabFocus) order.push_back(next);
  }
  EXPECT_EQ(order, (std::vector<QWidget*>{WidgetOf(chooser.DirectoryListBox1), WidgetOf(chooser.OK),
                                          WidgetOf(chooser.Cancel), WidgetOf(chooser.DriveComboBox1)}));
}

TEST_F(ChooserTest, OpenedWithDriveCItShowsTheRootOfCUnderTheCallersCaption) {
  drives.SetCurrent('E', "\\DATA");
  std::string directory = "C:";
  const int result = Choose(directory, [](TInpDirectory& chooser) {
    EXPECT_TRUE(WidgetOf(&chooser)->isVisible());
    EXPECT_EQ(WidgetOf(&chooser)->windowTitle().toStdString(), "Copy ORV Manual To...");
    EXPECT_EQ(chooser.DirectoryListBox1->Directory(), "c:\\");
    EXPECT_EQ(chooser.DriveComboBox1->Drive(), 'C');
    EXPECT_EQ(WidgetOf(chooser.DriveComboBox1)->currentText().toStdString(), "C: C");
    EXPECT_EQ(chooser.Label1->Caption(), "c:\\");
    EXPECT_EQ(WidgetOf(&chooser)->focusWidget(), WidgetOf(chooser.DirectoryListBox1));
    EXPECT_EQ(WidgetOf(chooser.DirectoryListBox1)
                  ->visualItemRect(WidgetOf(chooser.DirectoryListBox1)->item(0))
                  .height(),
              16);
    QTest::mouseClick(WidgetOf(chooser.OK), Qt::LeftButton);
  });
  EXPECT_EQ(result, 1);
  EXPECT_EQ(directory, "C:\\") << "a root comes back with its backslash";
  EXPECT_EQ(dos::GetDir(0), "C:\\");
  EXPECT_FALSE(WidgetOf(&Dialog())->isVisible());
}

// Cancelling does not keep the caller's string: it receives the list's directory on result 2 just
// as on result 1, and the process is moved there too. A caller has to look at the result and not
// at the string to learn whether the user agreed.
TEST_F(ChooserTest, EveryWayOfClosingHandsBackTheListsDirectoryAndItsResult) {
  struct Case {
    const char* name;
    std::function<void(TInpDirectory&)> close;
    int result;
  };
  const Case cases[] = {
      {"OK", [](TInpDirectory& c) { QTest::mouseClick(WidgetOf(c.OK), Qt::LeftButton); }, 1},
      {"Enter", [](TInpDirectory& c) { QTest::keyClick(WidgetOf(c.DirectoryListBox1), Qt::Key_Return); }, 1},
      {"Enter on the drives",
       [](TInpDirectory& c) { QTest::keyClick(WidgetOf(c.DriveComboBox1), Qt::Key_Enter); }, 1},
      {"Cancel", [](TInpDirectory& c) { QTest::mouseClick(WidgetOf(c.Cancel), Qt::LeftButton); }, 2},
      {"Escape", [](TInpDirectory& c) { QTest::keyClick(WidgetOf(c.DirectoryListBox1), Qt::Key_Escape); }, 2},
      {"Close from the system menu", [](TInpDirectory& c) { WidgetOf(&c)->close(); }, 2},
      {"Alt+F4",
       [](TInpDirectory& c) { QTest::keyClick(WidgetOf(c.DirectoryListBox1), Qt::Key_F4, Qt::AltModifier); }, 2},
  };
  for (const Case& c : cases) {
    dialog.reset();
    std::string directory = "E:\\";
    const int result = Choose(directory, [&](TInpDirectory& chooser) {
      // Escape in the open drop-down list closes the list only.
      QTest::mouseClick(WidgetOf(chooser.DriveComboBox1), Qt::LeftButton);
      // The key goes to the view of the open drop-down list, not to the dialog. Were the dialog to
      // take it as Cancel, the steps after it would work on a closed window.
      QTest::keyClick(WidgetOf(chooser.DriveComboBox1)->view(), Qt::Key_Escape);
      // Entering a drive by letter goes to the directory remembered for it, not to its root, which
      // puts the folder NEW within reach of the next step.
      chooser.DriveComboBox1->SetDrive('C');
      Open(chooser, "new");
      c.close(chooser);
    });
    EXPECT_EQ(result, c.result) << c.name;
    EXPECT_EQ(directory, "C:\\DOCS\\NEW") << c.name;
    EXPECT_EQ(dos::GetDir(0), "C:\\DOCS\\NEW") << c.name << ": the process stays where the list was";
    EXPECT_FALSE(WidgetOf(&Dialog())->isVisible()) << c.name;
  }
}

TEST_F(ChooserTest, AShortDirectoryGetsABackslashAndALongerOneIsUsedAsItIs) {
  struct Case {
    std::string given;
    std::string shown;
    std::string handedBack;
  };
  // The border lies between two and three characters. "", "N" and "E:" become "\", "N\" and "E:\",
  // so the first means a root and the second stays relative to C:\DOCS; "E:\" and "NEW" have three
  // characters and are taken unchanged.
  const Case cases[] = {
      {"", "c:\\", "C:\\"},                 // the root of the current drive
      {"N", "c:\\docs\\n", "C:\\DOCS\\N"},  // a folder below the current directory
      {"E:", "e:\\", "E:\\"},
      {"E:\\", "e:\\", "E:\\"},
      {"NEW", "c:\\docs\\new", "C:\\DOCS\\NEW"},
  };
  for (const Case& c : cases) {
    dialog.reset();
    // The case before has moved the process, to E: for instance. Without this the relative names
    // "" and "N" would be resolved from the wrong place.
    drives.SetCurrent('C', "\\DOCS");
    std::string directory = c.given;
    Choose(directory, [&](TInpDirectory& chooser) {
      EXPECT_EQ(chooser.DirectoryListBox1->Directory(), c.shown) << c.given;
      QTest::mouseClick(WidgetOf(chooser.OK), Qt::LeftButton);
    });
    EXPECT_EQ(directory, c.handedBack) << c.given;
  }
}

// The list shows the short DOS name with the host's name in brackets, and what comes back is the
// short name alone.
TEST_F(ChooserTest, AFolderWithBlanksInItsHostNameComesBackAsAUsableDosPath) {
  std::string directory = "C:\\";
  Choose(directory, [this](TInpDirectory& chooser) {
    Open(chooser, "mydocs~1 (My Docs)");
    QTest::keyClick(WidgetOf(chooser.DirectoryListBox1), Qt::Key_Return);
  });
  EXPECT_EQ(directory, "C:\\MYDOCS~1");
  // Creating a file through the returned path shows that DOS calls accept it, and the host check
  // below shows that it landed in the folder with the blank in its name.
  dos::File note(directory + "\\NOTE.TXT");
  ASSERT_EQ(note.Rewrite(1), 0);
  ASSERT_EQ(note.Close(), 0);
  EXPECT_TRUE(std::filesystem::exists(drives.Host('C', "My Docs/NOTE.TXT")));
}

// The caller's string can already be changed when the error is raised: "Q:" has received its
// backslash and is left as "Q:\", whereas "C:\NOPE" is long enough to stay as given.
TEST_F(ChooserTest, ADirectoryThatCannotBeEnteredRaisesTheErrorBeforeTheDialogShows) {
  struct Case {
    std::string given;
    std::string left;
    int code;
  };
  for (const Case& c :
       {Case{"C:\\NOPE", "C:\\NOPE", dos::kPathNotFound}, Case{"Q:", "Q:\\", dos::kInvalidDrive}}) {
    dialog.reset();
    std::string directory = c.given;
    bool shown = false;
    EXPECT_EQ(test::IoErrorCodeOf([&] {
                Choose(directory, [&](TInpDirectory& chooser) {
                  shown = true;
                  // Not expected to run. If the dialog did appear, this would end its modal loop
                  // and the test would fail instead of hanging.
                  chooser.Close();
                });
              }),
              c.code)
        << c.given;
    EXPECT_EQ(directory, c.left) << c.given;
    // Gives pending events a turn, so that steps arriving late would still be noticed by the check
    // that follows.
    QTest::qWait(0);
    EXPECT_FALSE(shown) << c.given;
  }
}

// Drive changes: the dialog opens on E:\ and C's current directory is \DOCS.
class DriveChangeTest : public ChooserTest {
 protected:
  // What the dialog showed right after the pick and before OK was clicked.
  struct Picked {
    char drive;
    std::string directory;
  };

  // Empties both floppies and maps them again, which also ends the write protection a case may
  // have given B. It has to run before the case's own setup, or it would wipe it.
  void FreshFloppies() {
    for (char letter : {'A', 'B'}) {
      std::filesystem::remove_all(drives.Host(letter));
      drives.Map(letter);
    }
  }

  // Opens the chooser on E:\, picks the letter in the drop-down list as a user would and accepts.
  // The state is copied inside the steps, while the dialog still shows the outcome of the drive
  // change.
  Picked PickAndAccept(char letter) {
    Picked picked{};
    std::string directory = "E:\\";
    Choose(directory, [&](TInpDirectory& chooser) {
      test::PickComboItem(*WidgetOf(chooser.DriveComboBox1), DriveIndex(letter));
      picked = {chooser.DriveComboBox1->Drive(), chooser.DirectoryListBox1->Directory()};
      EXPECT_EQ(chooser.Label1->Caption(), picked.directory);
      QTest::mouseClick(WidgetOf(chooser.OK), Qt::LeftButton);
    });
    EXPECT_EQ(dos::IOResult(), 0) << "the probe leaves no I/O result behind";
    return picked;
  }
};

// In these cases $.$ exists but cannot be opened for writing: it is a folder, it is read-only or
// its disk is protected. The chooser then goes to C at its remembered \DOCS, not at its root.
TEST_F(DriveChangeTest, AFloppyThatRefusesTheProbeGivesWayToDriveC) {
  struct Case {
    const char* name;
    char letter;
    std::function<void()> setUp;
  };
  const Case cases[] = {
      {"a folder $.$ on A", 'A', [this] { drives.MakeDir('A', "$.$"); }},
      {"a folder $.$ on B", 'B', [this] { drives.MakeDir('B', "$.$"); }},
      {"a read-only $.$ on A", 'A', [this] { test::SetDosAttrib(drives.Write('A', "$.$", "x"), 0x01); }},
      {"$.$ on a write-protected B", 'B',
       [this] {
         drives.Write('B', "$.$", "x");
         // Maps the same folder again, this time read-only, so the disk is protected with $.$
         // already on it. Without that file a protected disk is accepted, as the next test shows.
         drives.MapTo('B', drives.Host('B'), true);
       }},
  };
  for (const Case& c : cases) {
    dialog.reset();
    FreshFloppies();
    c.setUp();
    const Picked picked = PickAndAccept(c.letter);
    EXPECT_EQ(picked.drive, 'C') << c.name;
    EXPECT_EQ(picked.directory, "c:\\docs") << c.name;
  }
  // The move to C happens silently, with no message box.
  EXPECT_TRUE(boxes.Boxes().empty());
}

// The counterpart of the refusals: a missing $.$ does not count as one, even on a write-protected
// disk, and neither does a $.$ that opens.
TEST_F(DriveChangeTest, AFloppyWithAnyOtherProbeResultIsShown) {
  struct Case {
    const char* name;
    char letter;
    std::function<void()> setUp;
  };
  const Case cases[] = {
      {"an empty disk in A", 'A', [] {}},
      {"a write-protected disk without $.$ in B", 'B', [this] { drives.MapTo('B', drives.Host('B'), true); }},
      {"a $.$ that opens in A", 'A', [this] { drives.Write('A', "$.$", "kept"); }},
  };
  for (const Case& c : cases) {
    dialog.reset();
    FreshFloppies();
    c.setUp();
    const Picked picked = PickAndAccept(c.letter);
    EXPECT_EQ(picked.drive, c.letter) << c.name;
    // Adding 0x20 turns an ASCII capital into its small letter: 'A' is 0x41, 0x61 is 'a', and the
    // expected directory is "a:\".
    EXPECT_EQ(picked.directory, std::string(1, static_cast<char>(c.letter + 0x20)) + ":\\") << c.name;
  }
  // The last case ran on A, so its $.$ is still there. The probe must open an existing file
  // without emptying it: all four bytes of "kept" remain.
  EXPECT_EQ(test::ReadHostFile(drives.Host('A', "$.$")), "kept");
  EXPECT_EQ(std::filesystem::file_size(drives.Host('A', "$.$")), 4u);
}

TEST_F(DriveChangeTest, TheProbeKeepsNoFileOpen) {
  drives.Write('A', "$.$", "kept");
  int during = 0;
  int before = 0;
  std::string directory = "E:\\";
  Choose(directory, [&](TInpDirectory& chooser) {
    // Counted inside the dialog, directly before the drive change, so files that the dialog or the
    // test framework holds open appear in both counts and cancel out.
    before = test::OpenFileCount();
    chooser.DriveComboBox1->SetDrive('A');
    during = test::OpenFileCount();
    chooser.Close();
  });
  EXPECT_EQ(during, before);
  EXPECT_EQ(directory, "A:\\");
}

TEST_F(DriveChangeTest, AnotherDriveRunsNoProbe) {
  // The same folder makes a floppy refuse, yet C is entered as usual at its remembered directory.
  drives.MakeDir('C', "$.$");
  drives.SetCurrent('E');
  std::string directory = "A:\\";
  Choose(directory, [](TInpDirectory& chooser) {
    chooser.DriveComboBox1->SetDrive('C');
    EXPECT_EQ(chooser.DirectoryListBox1->Directory(), "c:\\docs");
    chooser.Close();
  });
  EXPECT_EQ(directory, "C:\\DOCS");
}

// Picking the drive that is already shown must not enter it afresh; the list keeps the subfolder
// it was in.
TEST_F(DriveChangeTest, PickingTheDriveShownChangesNothing) {
  std::string directory = "C:\\DOCS\\NEW";
  Choose(directory, [](TInpDirectory& chooser) {
    test::PickComboItem(*WidgetOf(chooser.DriveComboBox1), DriveIndex('C'));
    EXPECT_EQ(chooser.DirectoryListBox1->Directory(), "c:\\docs\\new");
    QTest::mouseClick(WidgetOf(chooser.OK), Qt::LeftButton);
  });
  EXPECT_EQ(directory, "C:\\DOCS\\NEW");
  EXPECT_TRUE(boxes.Boxes().empty());
}

TEST_F(DriveChangeTest, ADriveThatCannotBeEnteredGivesTheErrorBoxAndTheDialogStaysOpen) {
  std::string directory = "C:\\DOCS";
  const int result = Choose(directory, [this](TInpDirectory& chooser) {
    // E disappears from the host while the dialog is up, so its letter is still in the list and
    // the failure happens at the moment of the pick.
    std::filesystem::remove_all(drives.Host('E'));
    test::PickComboItem(*WidgetOf(chooser.DriveComboBox1), DriveIndex('E'));
    EXPECT_EQ(boxes.Log(), (std::vector<std::string>{"box ORV CD|Invalid drive.|0x10"}));
    EXPECT_TRUE(WidgetOf(&chooser)->isVisible());
    EXPECT_TRUE(chooser.InModalRun());
    // After the failure the two controls disagree: the drive box shows E, the list is still on
    // c:\docs. The list decides what is handed back, so OK returns C:\DOCS.
    EXPECT_EQ(chooser.DriveComboBox1->Drive(), 'E');
    EXPECT_EQ(chooser.DirectoryListBox1->Directory(), "c:\\docs");
    QTest::mouseClick(WidgetOf(chooser.OK), Qt::LeftButton);
  });
  EXPECT_EQ(result, 1);
  EXPECT_EQ(directory, "C:\\DOCS");
}

// The probe also applies to a floppy named by the caller, not just to one picked in the dialog,
// and the chooser opens on C's remembered directory.
TEST_F(DriveChangeTest, AFloppyGivenToTheChooserThatRefusesTheProbeOpensItOnC) {
  drives.MakeDir('A', "$.$");
  std::string directory = "A:";
  Choose(directory, [](TInpDirectory& chooser) {
    EXPECT_EQ(chooser.DriveComboBox1->Drive(), 'C');
    EXPECT_EQ(chooser.DirectoryListBox1->Directory(), "c:\\docs");
    chooser.Close();
  });
  EXPECT_EQ(directory, "C:\\DOCS");
}

}  // namespace
