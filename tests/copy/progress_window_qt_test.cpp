// The progress window's widgets and real events: Qt's own, so the Linux build's only.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCloseEvent>
#include <QScreen>
#include <QTest>
#include <QWindow>
#include <utility>

#include "copy/copy_session.h"
#include "copy/progress_window.h"
#include "platform/ui/application.h"
#include "platform/ui/button.h"
#include "platform/ui/gauge.h"
#include "platform/ui/label.h"
#include "support/widgets.h"

namespace {

using ui::native::WidgetOf;

// operator-> yields the form inside the ProgressWindow, and WidgetOf the QWidget under it, so Qt
// can be asked what it really shows.
QWidget* WindowOf(const copy::ProgressWindow& window) { return WidgetOf(window.operator->()); }

class ProgressWindowWidgetsTest : public testing::Test {
 protected:
  // Declared before the session and before a test's own window, so QApplication-level setup exists
  // when the first widget is made and outlives the last one.
  ui::Application app;
  copy::CopySession session;
};

// What the window system sends when the user picks Close in the system menu (or Alt+F4).
void CloseFromSystemMenu(QWidget* window) {
  // The event goes to the QWindow, not the QWidget, to take the path of a close that comes from
  // outside. windowHandle() is null until the native window exists, so the window must have been
  // shown. sendEvent is synchronous, so an event on the stack will do.
  QCloseEvent close;
  QApplication::sendEvent(window->windowHandle(), &close);
}

TEST_F(ProgressWindowWidgetsTest, LayoutOfTheWindowAndItsControls) {
  copy::ProgressWindow window(session);
  window->Show();
  // Lets the pending show and layout events run before geometry and focus are read.
  QApplication::processEvents();

  EXPECT_EQ(window->Caption(), "Copying Files");
  EXPECT_EQ(WindowOf(window)->size(), QSize(255, 88));
  // Equal minimum and maximum sizes are what keep the user from resizing the window.
  EXPECT_EQ(WindowOf(window)->minimumSize(), WindowOf(window)->maximumSize());
  const Qt::WindowFlags flags = WindowOf(window)->windowFlags();
  EXPECT_TRUE(flags & Qt::WindowSystemMenuHint);
  EXPECT_FALSE(flags & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
  EXPECT_EQ(WindowOf(window)->font().pixelSize(), 11);
  EXPECT_EQ(WindowOf(window)->frameGeometry().center(),
            QApplication::primaryScreen()->availableGeometry().center());

  EXPECT_EQ(WidgetOf(window->Label1)->pos(), QPoint(10, 10));
  EXPECT_EQ(window->Label1->Height(), 13);
  EXPECT_EQ(window->Label1->Caption(), "");

  EXPECT_EQ(WidgetOf(window->Gauge1)->geometry(), QRect(8, 30, 239, 22));
  EXPECT_EQ(window->Gauge1->ForeColor(), ui::clRed);
  EXPECT_EQ(window->Gauge1->BackColor(), ui::clWhite);
  EXPECT_EQ(window->Gauge1->MinValue(), 0);
  EXPECT_EQ(window->Gauge1->MaxValue(), 100);
  EXPECT_EQ(window->Gauge1->Progress(), 0);

  EXPECT_EQ(WidgetOf(window->Cancel)->geometry(), QRect(89, 61, 77, 22));
  EXPECT_EQ(WidgetOf(window->Cancel)->text(), "&Cancel");
  // The same 2 must turn up as the window's own ModalResult once the button is pressed, as the
  // tests below check.
  EXPECT_EQ(window->Cancel->ModalResult(), 2);
  EXPECT_EQ(WindowOf(window)->focusWidget(), WidgetOf(window->Cancel));
}

TEST_F(ProgressWindowWidgetsTest, CancelSetsTheFlagAndLeavesTheWindowUp) {
  copy::ProgressWindow window(session);
  window->Show();
  QApplication::processEvents();
  EXPECT_FALSE(session.CopyCancelled);

  QTest::mouseClick(WidgetOf(window->Cancel), Qt::LeftButton);

  EXPECT_TRUE(session.CopyCancelled);
  EXPECT_EQ(window->ModalResult(), 2);
  EXPECT_TRUE(WindowOf(window)->isVisible());
}

TEST_F(ProgressWindowWidgetsTest, EscapeAndTheAcceleratorPressCancel) {
  // The unary plus turns both lambdas into plain function pointers; without it their types differ
  // and the braced list cannot be deduced.
  for (const auto& press : {+[](QWidget* focus) { QTest::keyClick(focus, Qt::Key_Escape); },
                            +[](QWidget* focus) { QTest::keyClick(focus, Qt::Key_C, Qt::AltModifier); }}) {
    // The first round leaves CopyCancelled true in the shared session. Building a new window
    // clears it, which the ASSERT_FALSE below relies on.
    copy::ProgressWindow window(session);
    window->Show();
    QApplication::processEvents();
    ASSERT_FALSE(session.CopyCancelled);
    ASSERT_NE(WindowOf(window)->focusWidget(), nullptr);
    press(WindowOf(window)->focusWidget());
    // The accelerator's click shows the button pressed for a moment first.
    EXPECT_TRUE(QTest::qWaitFor([this] { return session.CopyCancelled; }, 1000));
    EXPECT_TRUE(WindowOf(window)->isVisible());
  }
}

TEST_F(ProgressWindowWidgetsTest, ClosingTheWindowPressesCancelAndLeavesItUp) {
  const std::pair<const char*, void (*)(QWidget*)> closes[] = {
      {"system menu", CloseFromSystemMenu},
      {"close()", [](QWidget* window) { window->close(); }},
      {"Alt+F4", [](QWidget* window) { QTest::keyClick(window->focusWidget(), Qt::Key_F4, Qt::AltModifier); }},
  };
  for (const auto& [name, close] : closes) {
    copy::ProgressWindow window(session);
    window->Show();
    QApplication::processEvents();
    ASSERT_FALSE(session.CopyCancelled) << name;

    // An accepted close would hide the window and fail the isVisible() check, so the close has to
    // be turned into a press of Cancel and then refused.
    close(WindowOf(window));

    EXPECT_TRUE(session.CopyCancelled) << name;
    EXPECT_EQ(window->ModalResult(), 2) << name;
    EXPECT_TRUE(WindowOf(window)->isVisible()) << name;
    EXPECT_EQ(session.FileCopyForm, window.operator->()) << name;
  }
}

TEST_F(ProgressWindowWidgetsTest, CancelCopyPressesCancelOfTheWindowInUse) {
  // A session exists here but no window yet, so there is no button to press and the flag must stay
  // false.
  copy::CancelCopy();
  EXPECT_FALSE(session.CopyCancelled);

  copy::ProgressWindow window(session);
  window->Show();
  CloseFromSystemMenu(WindowOf(window));
  // A second cancel on top of the first: the flag and the result have to stay as they were.
  copy::CancelCopy();
  EXPECT_TRUE(session.CopyCancelled);
  EXPECT_EQ(window->ModalResult(), 2);
}

}  // namespace
