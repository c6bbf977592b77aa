/*
 * Drives a directory list box over temporary DOS drives and compares three things after each step:
 * the rows shown, the directory the list reports and the current directory of the process. Changes
 * come either from code, through SetDirectory and SetDrive, or from the user, through double
 * clicks and Enter. The list reports paths in lower case while dos::GetDir answers in upper case,
 * so the expected texts differ in case. A refused change from code throws, whereas one from the
 * user ends in a message box; in both cases list and process stay where they were.
 */
#include "platform/ui/directory_list_box.h"

#include <gtest/gtest.h>

#include <QFontMetrics>
#include <QKeyEvent>
#include <QTest>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/dos/dos_error.h"
#include "platform/dos/drive_table.h"
#include "platform/ui/application.h"
#include "platform/ui/label.h"
#include "platform/ui/qt/ansi_text.h"
#include "support/app_test.h"
#include "support/bare_window.h"
#include "support/dos_files.h"
#include "support/scripted_ui.h"
#include "support/temp_drives.h"
#include "support/user_actions.h"
#include "support/widgets.h"

namespace {

using ui::native::WidgetOf;

// Stands for the form: counts the keys that the list passes on.
class Parent : public QWidget {
 public:
  int passedKeys = 0;

 protected:
  // Qt offers a key press to the parent when the child ignores it, so a higher count means that
  // the list did not use the key. Accepting the event ends its way up.
  void keyPressEvent(QKeyEvent* event) override {
    ++passedKeys;
    event->accept();
  }
};

class DirectoryListBoxTest : public test::AppTest {
 protected:
  // The order matters: the last SetCurrent leaves the process in C:\DOCS, and the list starts from
  // there, so the drives must be ready before it is built. Drive E keeps \DATA as its own current
  // directory, which the SetDrive test relies on.
  DirectoryListBoxTest() {
    drives.Map('C');
    drives.Map('E');
    drives.MakeDir('C', "DOCS/NEW");
    drives.MakeDir('C', "DOCS/OLD");
    drives.MakeDir('C', "GAMES");
    drives.MakeDir('C', ".config");
    drives.Write('C', "DOCS/README.TXT", "x");
    drives.MakeDir('E', "DATA");
    drives.SetCurrent('E', "\\DATA");
    drives.SetCurrent('C', "\\DOCS");
    parent.resize(300, 300);
    list = new ui::DirectoryListBox(&host);
    list->SetBounds(9, 42, 206, 139);
    parent.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&parent));
  }

  std::vector<std::string> Entries() const {
    std::vector<std::string> texts;
    texts.reserve(static_cast<std::size_t>(WidgetOf(list)->count()));
    for (int i = 0; i < WidgetOf(list)->count(); ++i)
      texts.push_back(WidgetOf(list)->item(i)->text().toStdString());
    return texts;
  }

  // Gives null when the text matches no row or several rows, so that a test never clicks an
  // arbitrary one of them.
  QListWidgetItem* Entry(const std::string& text) const {
    const QList<QListWidgetItem*> found =
        WidgetOf(list)->findItems(QString::fromStdString(text), Qt::MatchExactly);
    return found.size() == 1 ? found.front() : nullptr;
  }

  // Looks the row up by its text on each call, because the rows change with the directory. A
  // failed ASSERT_NE leaves this helper but not the test that called it.
  void DoubleClick(const std::string& text) {
    const QListWidgetItem* item = Entry(text);
    ASSERT_NE(item, nullptr) << text;
    test::DoubleClickItem(*WidgetOf(list), item);
  }

  test::BareWindow<Parent> host;
  Parent& parent = host.widget();
  ui::DirectoryListBox* list = nullptr;
};

TEST_F(DirectoryListBoxTest, ShowsThePathDownToTheCurrentDirectoryThenItsFolders) {
  EXPECT_EQ(Entries(), (std::vector<std::string>{"c:\\", "docs", "new", "old"}));
  EXPECT_EQ(WidgetOf(list)->currentItem()->text().toStdString(), "docs");
  EXPECT_EQ(list->Directory(), "c:\\docs");
  EXPECT_EQ(list->Drive(), 'c');
}

TEST_F(DirectoryListBoxTest, ARootKeepsItsBackslashAndHiddenFoldersAndFilesAreNotListed) {
  list->SetDirectory("C:\\");
  EXPECT_EQ(list->Directory(), "c:\\");
  EXPECT_EQ(Entries(), (std::vector<std::string>{"c:\\", "docs", "games"}));
}

TEST_F(DirectoryListBoxTest, EveryRowIsTheItemHeightAndDeeperFoldersAreIndented) {
  list->SetItemHeight(16);
  EXPECT_EQ(WidgetOf(list)->visualItemRect(WidgetOf(list)->item(0)).height(), 16);
  EXPECT_EQ(WidgetOf(list)->visualItemRect(WidgetOf(list)->item(3)).height(), 16);
  // This role holds the depth of the row: the root is 0, and row 3, "old", lies two levels down
  // below "docs".
  EXPECT_EQ(WidgetOf(list)->item(0)->data(Qt::UserRole + 1).toInt(), 0);
  EXPECT_EQ(WidgetOf(list)->item(3)->data(Qt::UserRole + 1).toInt(), 2);
}

TEST_F(DirectoryListBoxTest, SettingTheDirectoryEntersItAsTheProcesssCurrentOne) {
  list->SetDirectory("c:\\docs\\new");
  EXPECT_EQ(list->Directory(), "c:\\docs\\new");
  EXPECT_EQ(Entries(), (std::vector<std::string>{"c:\\", "docs", "new"}));
  EXPECT_EQ(dos::GetDir(0), "C:\\DOCS\\NEW");

  list->SetDirectory("E:\\");
  EXPECT_EQ(list->Directory(), "e:\\");
  EXPECT_EQ(dos::GetDir(0), "E:\\");
}

TEST_F(DirectoryListBoxTest, TheSameDirectoryInAnyCaseAndAnEmptyTextChangeNothing) {
  drives.SetCurrent('E', "\\DATA");  // the process wanders off; the list does not follow
  list->SetDirectory("C:\\DOCS");
  list->SetDirectory("");
  // Had SetDirectory entered C:\DOCS again, the process would be back on C:. E:\DATA shows that
  // the new path is compared with the list's own directory and not with that of the process.
  EXPECT_EQ(dos::GetDir(0), "E:\\DATA");
  EXPECT_EQ(list->Directory(), "c:\\docs");
}

TEST_F(DirectoryListBoxTest, ADirectoryThatCannotBeEnteredRaisesTheIoErrorAndChangesNothing) {
  struct Case {
    std::string directory;
    int code;
  };
  // The cases are a missing folder on the current drive, one on another drive, and a drive that is
  // not mapped. The second is the delicate one, since a half-finished change could leave the
  // process on E:.
  for (const Case& c : {Case{"C:\\NOPE", dos::kPathNotFound}, Case{"E:\\NOPE", dos::kPathNotFound},
                        Case{"Q:\\", dos::kInvalidDrive}}) {
    EXPECT_EQ(test::IoErrorCodeOf([&] { list->SetDirectory(c.directory); }), c.code) << c.directory;
    EXPECT_EQ(list->Directory(), "c:\\docs") << c.directory;
    EXPECT_EQ(dos::GetDir(0), "C:\\DOCS") << c.directory << ": the process stays with the list";
    // The error travels in the exception, and no code is left pending for a later IOResult.
    EXPECT_EQ(dos::IOResult(), 0) << c.directory;
  }
  // Still the four rows of C:\DOCS: the root, "docs", "new" and "old".
  EXPECT_EQ(Entries().size(), 4u);
}

TEST_F(DirectoryListBoxTest, SettingAnotherDriveGoesToThatDrivesCurrentDirectory) {
  list->SetDrive('e');
  EXPECT_EQ(list->Directory(), "e:\\data");
  EXPECT_EQ(dos::GetDir(0), "E:\\DATA");

  drives.SetCurrent('C', "\\GAMES");
  // The list is already on E:, so nothing is entered although the process has moved to C:\GAMES.
  // The letter is compared with the list's own drive, in either case.
  list->SetDrive('E');
  EXPECT_EQ(list->Directory(), "e:\\data") << "the same drive changes nothing";
  EXPECT_EQ(dos::GetDir(0), "C:\\GAMES");
}

TEST_F(DirectoryListBoxTest, ADriveThatCannotBeEnteredRaisesTheIoErrorAndChangesNothing) {
  // E stays mapped but its folder on the host is gone, while Q was never mapped; both must give
  // the same error code.
  std::filesystem::remove_all(drives.Host('E'));
  for (char letter : {'E', 'Q'}) {
    EXPECT_EQ(test::IoErrorCodeOf([&] { list->SetDrive(letter); }), dos::kInvalidDrive) << letter;
    EXPECT_EQ(list->Directory(), "c:\\docs");
    EXPECT_EQ(dos::GetDir(0), "C:\\DOCS");
  }
}

TEST_F(DirectoryListBoxTest, ADoubleClickOpensAFolderOrAFolderOnThePath) {
  DoubleClick("new");
  EXPECT_EQ(list->Directory(), "c:\\docs\\new");
  // A row on the path leads back up, here two levels from c:\docs\new to the root.
  DoubleClick("c:\\");
  EXPECT_EQ(list->Directory(), "c:\\");
  EXPECT_EQ(dos::GetDir(0), "C:\\");
  EXPECT_TRUE(boxes.Boxes().empty());
}

TEST_F(DirectoryListBoxTest, EnterOpensTheHighlightedFolderAndOnItsOwnFolderGoesOnToTheForm) {
  WidgetOf(list)->setFocus();
  // The highlight starts on "docs", so one step down reaches "new", which Return then opens.
  QTest::keyClick(WidgetOf(list), Qt::Key_Down);
  QTest::keyClick(WidgetOf(list), Qt::Key_Return);
  EXPECT_EQ(list->Directory(), "c:\\docs\\new");
  EXPECT_EQ(parent.passedKeys, 0);

  // The highlight now rests on the open folder itself, so there is nothing to open and the key
  // goes on to the parent.
  QTest::keyClick(WidgetOf(list), Qt::Key_Enter);
  EXPECT_EQ(list->Directory(), "c:\\docs\\new");
  EXPECT_EQ(parent.passedKeys, 1);
}

TEST_F(DirectoryListBoxTest, AFolderThatVanishedBeforeItIsOpenedGivesTheErrorBox) {
  // Removed behind the list's back: the row "old" is still shown and can be double-clicked.
  std::filesystem::remove(drives.Host('C', "DOCS/OLD"));
  DoubleClick("old");
  EXPECT_EQ(boxes.Log(), (std::vector<std::string>{"box ORV CD|Invalid filename.|0x10"}));
  EXPECT_EQ(list->Directory(), "c:\\docs");
  EXPECT_EQ(dos::GetDir(0), "C:\\DOCS");
}

TEST_F(DirectoryListBoxTest, AnAliasShowsTheLongNameBesideItButTheDirectoryIsTheDosPath) {
  drives.MakeDir('C', "DOCS/My Letters");
  // Setting the directory already shown does nothing, so the list goes to the root and back to
  // read DOCS again and pick up the new folder.
  list->SetDirectory("C:\\");
  list->SetDirectory("C:\\DOCS");
  ASSERT_NE(Entry("mylett~1 (My Letters)"), nullptr);
  DoubleClick("mylett~1 (My Letters)");
  EXPECT_EQ(list->Directory(), "c:\\docs\\mylett~1");
  // Row 2 is now the open folder on the path, after the root and "docs"; it keeps the long name
  // there too.
  EXPECT_EQ(WidgetOf(list)->item(2)->text().toStdString(), "mylett~1 (My Letters)");
}

TEST_F(DirectoryListBoxTest, TheDirLabelFollowsTheListShortenedToItsWidth) {
  ui::Label label(&host);
  list->SetDirLabel(&label);
  EXPECT_EQ(label.Caption(), "c:\\docs");

  std::string deep = "\\DOCS";
  // Six names of eight letters bring the path to 61 characters, too wide for the 206 pixels of the
  // list. The label then drops folders from the middle, while Directory() keeps the full path.
  for (const char* folder : {"ALPHABET", "BRAVOURA", "CHARLATN", "DELTAWNG", "ECHOLOTS", "FOXTROTS"}) {
    deep += std::string("\\") + folder;
  }
  drives.MakeDir('C', deep);
  list->SetDirectory("C:" + deep);
  EXPECT_EQ(list->Directory(), "c:\\docs\\alphabet\\bravoura\\charlatn\\deltawng\\echolots\\foxtrots");
  const std::string& shown = label.Caption();
  EXPECT_TRUE(shown.starts_with("c:\\...\\")) << shown;
  EXPECT_TRUE(shown.ends_with("\\echolots\\foxtrots")) << shown;
  EXPECT_LE(QFontMetrics(WidgetOf(&label)->font()).horizontalAdvance(ui::native::FromAnsi(shown)),
            WidgetOf(list)->width());
}

}  // namespace
