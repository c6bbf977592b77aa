/*
 * Checks the question for a folder or file, both through the real file dialog and through an
 * installed replacement. The real dialog blocks its caller, so each answer is scheduled before the
 * question is asked and is typed in from a timer while the dialog runs.
 */
#include "platform/ui/path_dialog.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QFileDialog>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <filesystem>
#include <fstream>

#include "support/temp_drives.h"

namespace {

// Answers the real dialog once it shows, as a user types into its name field (or pastes
// the text there).
void TypeIntoTheDialog(const QString& text, Qt::Key key, bool paste = false) {
  // The timer fires once an event loop runs, which here is the loop of the modal dialog opened
  // after this call returns.
  QTimer::singleShot(0, [text, key, paste] {
    auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    if (dialog == nullptr) {
      // The dialog is not up yet, so the same answer is scheduled again until it is.
      TypeIntoTheDialog(text, key, paste);
      return;
    }
    QLineEdit* name = dialog->findChild<QLineEdit*>("fileNameEdit");
    ASSERT_NE(name, nullptr);
    if (paste) {
      QGuiApplication::clipboard()->setText(text);
      QTest::keySequence(name, QKeySequence::Paste);
    } else {
      QTest::keyClicks(name, text);
    }
    QTest::keyClick(name, key);
  });
}

TEST(PathDialogTest, TheRealDialogTakesAFileByNameOrTheFolderItShowsAndCanBeCancelled) {
  test::TempDrives drives;
  const std::filesystem::path folder = drives.Root() / "discs";
  std::filesystem::create_directories(folder / "ORV");
  std::ofstream(folder / "orv.iso") << "image";
  const ui::PathQuestion question{"Where is the ORV CD?", folder.string()};

  TypeIntoTheDialog("orv.iso", Qt::Key_Return);
  EXPECT_EQ(ui::AskForFolderOrFile(question), (folder / "orv.iso").string());
  TypeIntoTheDialog(QString::fromStdString((folder / "orv.iso").string()), Qt::Key_Return, true);
  // The dialog starts at the root folder here, so the result shows that a whole path counts by
  // itself and not relative to the folder on show.
  EXPECT_EQ(ui::AskForFolderOrFile({"Where?", "/"}), (folder / "orv.iso").string()) << "a whole path, pasted";
  // An empty name accepted with Return means the folder itself, while Escape gives no answer at
  // all.
  TypeIntoTheDialog("", Qt::Key_Return);
  EXPECT_EQ(ui::AskForFolderOrFile(question), folder.string());
  TypeIntoTheDialog("", Qt::Key_Escape);
  EXPECT_EQ(ui::AskForFolderOrFile(question), std::nullopt);
}

TEST(PathDialogTest, AnInstalledAnswererStandsInForTheDialog) {
  std::string asked;
  const ui::PathAnswerer before = ui::SetPathAnswerer([&](const ui::PathQuestion& question) {
    asked = question.caption + "|" + question.startFolder;
    return std::optional<std::string>("/x");
  });
  const std::optional<std::string> answer = ui::AskForFolderOrFile({"Where?", "/home"});
  // The earlier answerer is put back before the checks because the installed one refers to a local
  // variable of this test and must not outlive it.
  ui::SetPathAnswerer(before);
  EXPECT_EQ(answer, "/x");
  EXPECT_EQ(asked, "Where?|/home");
}

}  // namespace
