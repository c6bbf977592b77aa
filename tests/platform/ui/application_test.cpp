/*
 * Exercises ui::Application against a real Qt event loop: starting and ending Run, message passes,
 * the error guard and message boxes. Events are queued with zero timers before a blocking call,
 * and they are delivered once that call processes messages. Most box checks use ScriptedUi, which
 * records boxes and supplies their answers; the last test opens real QMessageBox windows and
 * clicks them.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QIcon>
#include <QImage>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>
#include <chrono>
#include <thread>

#include "platform/dos/dos_error.h"
#include "platform/ui/application.h"
#include "platform/ui/form.h"
#include "platform/ui/message_box.h"
#include "support/scripted_ui.h"
#include "support/widgets.h"

namespace {

using ui::native::WidgetOf;

class ApplicationTest : public testing::Test {
 protected:
  ui::Application app;
};

// A request made before Run still counts: Run returns its code without ever showing the form.
TEST_F(ApplicationTest, TerminateBeforeRunEndsWithoutShowingTheMainForm) {
  ui::Form* main = app.CreateForm<ui::Form>(ui::Form::Border::Single);
  EXPECT_EQ(app.MainForm(), main);
  app.Terminate();
  EXPECT_EQ(app.Run(), 0);
  EXPECT_FALSE(WidgetOf(main)->isVisible());
}

TEST_F(ApplicationTest, TerminateIsPostedTheHandlerRunsToItsEnd) {
  ui::Form* main = app.CreateForm<ui::Form>(ui::Form::Border::Single);
  app.CreateForm<ui::Form>(ui::Form::Border::Single);
  EXPECT_EQ(app.MainForm(), main) << "the first form is the main one";
  std::vector<std::string> steps;
  // The timer fires only inside Run, so Terminate is called from a running handler. Terminated()
  // is true at once, yet the handler goes on to its last line before Run returns.
  QTimer::singleShot(0, [&] {
    app.Terminate();
    EXPECT_TRUE(app.Terminated());
    steps.push_back("after the request");
  });
  EXPECT_EQ(app.Run(), 0);
  EXPECT_TRUE(WidgetOf(main)->isVisible());
  EXPECT_EQ(steps, (std::vector<std::string>{"after the request"}));
}

// The window icon and the desktop file name are the program's, for every window.
TEST_F(ApplicationTest, TheWindowIconAndTheDesktopFileNameAreTheProgramsOwn) {
  QTemporaryDir dir;
  const QString file = dir.filePath("icon.png");
  QImage icon(32, 32, QImage::Format_ARGB32);
  icon.fill(QColor(200, 10, 10));
  ASSERT_TRUE(icon.save(file, "PNG"));
  // Icon and desktop file name are global to the Qt application, so both are saved here and
  // restored at the end for the tests that follow.
  const QIcon before = QApplication::windowIcon();
  const QString name = QGuiApplication::desktopFileName();

  app.SetWindowIcon(file.toStdString(), "png");
  app.SetDesktopFileName("org.example.orv.test");
  EXPECT_EQ(QApplication::windowIcon().pixmap(32, 32).toImage().pixelColor(16, 16), QColor(200, 10, 10));
  EXPECT_EQ(QGuiApplication::desktopFileName(), "org.example.orv.test");

  QApplication::setWindowIcon(before);
  QGuiApplication::setDesktopFileName(name);
}

// A refusal at start-up ends with its own code; a close that follows does not change it.
TEST_F(ApplicationTest, RunReturnsTheExitCodeOfTheFirstRequest) {
  app.CreateForm<ui::Form>(ui::Form::Border::Single);
  // Both requests come in one handler. The second carries the default code, which the first test
  // shows to be 0, and must not replace the 2.
  QTimer::singleShot(0, [&] {
    app.Terminate(2);
    app.Terminate();
  });
  EXPECT_EQ(app.Run(), 2);
  EXPECT_EQ(app.Run(), 2) << "once terminated, a later Run returns at once with the same code";
}

TEST_F(ApplicationTest, PassesOnTheClockRunOnlyOnceTheIntervalHasPassed) {
  bool delivered = false;
  // Queues an event and clears the flag; delivered turns true only when a later pass handles that
  // event. An event skipped by ProcessMessagesOnClock stays queued, which is why the plain pass
  // below can still deliver it.
  const auto post = [&] {
    delivered = false;
    QTimer::singleShot(0, [&] { delivered = true; });
  };
  app.ProcessMessages();

  app.SetMessagePassInterval(std::chrono::hours(1));
  post();
  app.ProcessMessagesOnClock();
  EXPECT_FALSE(delivered) << "no pass within the interval";
  app.ProcessMessages();
  EXPECT_TRUE(delivered) << "a plain pass always runs";

  app.SetMessagePassInterval(std::chrono::milliseconds(20));
  post();
  // Sleeps 25 ms against an interval of 20 ms, so the interval is certain to be over.
  std::this_thread::sleep_for(std::chrono::milliseconds(25));
  app.ProcessMessagesOnClock();
  EXPECT_TRUE(delivered) << "a pass once the interval has passed";

  app.SetMessagePassInterval(std::chrono::nanoseconds(0));
  for (int i = 0; i < 3; ++i) {
    post();
    app.ProcessMessagesOnClock();
    EXPECT_TRUE(delivered) << "every call is a pass, call " << i;
  }
}

TEST_F(ApplicationTest, GuardShowsTheDefaultErrorBox) {
  test::ScriptedUi scripted;
  app.SetTitle("ORV CD");
  bool after = false;
  // Check throws for the error code, so the line after it is not reached; Guard catches the
  // exception and shows its message under the application's title. The third call throws nothing
  // and adds no box, hence two entries in the log.
  app.Guard([&] {
    dos::Check(dos::kPathNotFound);
    after = true;
  });
  app.Guard([] { throw std::runtime_error("Stopped."); });
  app.Guard([] {});
  EXPECT_FALSE(after);
  ASSERT_EQ(scripted.Log(),
            (std::vector<std::string>{"box ORV CD|Invalid filename.|0x10", "box ORV CD|Stopped.|0x10"}));
  EXPECT_TRUE(scripted.Boxes()[0].owned);
}

TEST_F(ApplicationTest, ApplicationBoxesAreOwnedPlainBoxesAreNot) {
  test::ScriptedUi scripted;
  // The prepared answer goes to the first box; the second has none prepared and returns IDOK.
  scripted.Answer(ui::IDCANCEL);
  EXPECT_EQ(app.MessageBox("Insert disk 1 in drive A:", "Insert Disk", 0x41), ui::IDCANCEL);
  EXPECT_EQ(ui::MessageBox("Directory could not be created.", "I/O error #3", 0x10), ui::IDOK);
  ASSERT_EQ(scripted.Boxes().size(), 2u);
  EXPECT_TRUE(scripted.Boxes()[0].owned);
  EXPECT_FALSE(scripted.Boxes()[1].owned);
  ui::MessageBeep(0);
  EXPECT_EQ(scripted.Beeps(), 1);
}

// The real boxes, answered by clicking their buttons.
struct RealBox {
  QMessageBox::Icon icon = QMessageBox::NoIcon;
  QString title;
  QString text;
  int buttons = 0;
  bool modal = false;
};

// Has to be called before the box is opened, as the box blocks in its own event loop and the timer
// fires in there. The result is a reference to one static object that is filled only then, and the
// next call clears it.
const RealBox& ClickWhenShown(QMessageBox::StandardButton button) {
  static RealBox seen;
  seen = RealBox();
  QTimer::singleShot(0, [button] {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
      auto* box = qobject_cast<QMessageBox*>(widget);
      if (box == nullptr || !box->isVisible()) continue;
      // Everything is recorded before the click, because the click closes the box.
      seen = {box->icon(), box->windowTitle(), box->text(), static_cast<int>(box->buttons().size()),
              QApplication::activeModalWidget() == box};
      box->button(button)->click();
    }
  });
  return seen;
}

// owned, plain and warning all refer to the same object, so each box is checked before the next
// ClickWhenShown. The flags show in the results: 0x41 gives the information icon and two buttons,
// 0x10 the critical icon and one button, 0x30 the warning icon.
TEST_F(ApplicationTest, TheRealBoxes) {
  const RealBox& owned = ClickWhenShown(QMessageBox::Cancel);
  EXPECT_EQ(app.MessageBox("Insert disk 1 in drive A:", "Insert Disk", 0x41), ui::IDCANCEL);
  EXPECT_EQ(owned.icon, QMessageBox::Information);
  EXPECT_EQ(owned.title, "Insert Disk");
  EXPECT_EQ(owned.text, "Insert disk 1 in drive A:");
  EXPECT_EQ(owned.buttons, 2);
  EXPECT_TRUE(owned.modal);

  const RealBox& plain = ClickWhenShown(QMessageBox::Ok);
  EXPECT_EQ(ui::MessageBox("Directory could not be created.", "I/O error #3", 0x10), ui::IDOK);
  EXPECT_EQ(plain.icon, QMessageBox::Critical);
  EXPECT_EQ(plain.buttons, 1);
  EXPECT_FALSE(plain.modal) << "without an owner no other window is disabled";

  const RealBox& warning = ClickWhenShown(QMessageBox::Ok);
  EXPECT_EQ(app.MessageBox("You must assign a drive letter to the CD!", "Error", 0x30), ui::IDOK);
  EXPECT_EQ(warning.icon, QMessageBox::Warning);
}

}  // namespace
