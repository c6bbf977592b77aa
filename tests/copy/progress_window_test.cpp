#include "copy/progress_window.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCloseEvent>
#include <QScreen>
#include <QTest>
#include <QWindow>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "copy/copy_session.h"
#include "platform/ui/application.h"
#include "platform/ui/button.h"
#include "platform/ui/gauge.h"
#include "platform/ui/label.h"
#include "support/held.h"
#include "support/widgets.h"

namespace {

using ui::native::WidgetOf;

QWidget* WindowOf(const copy::ProgressWindow& window) { return WidgetOf(window.operator->()); }

class ProgressWindowTest : public testing::Test {
 protected:
  ui::Application app;
  copy::CopySession session;
};

// What the window system sends when the user picks Close in the system menu (or Alt+F4).
void CloseFromSystemMenu(QWidget* window) {
  QCloseEvent close;
  QApplication::sendEvent(window->windowHandle(), &close);
}

TEST_F(ProgressWindowTest, LayoutOfTheWindowAndItsControls) {
  copy::ProgressWindow window(session);
  window->Show();
  QApplication::processEvents();

  EXPECT_EQ(window->Caption(), "Copying Files");
  EXPECT_EQ(WindowOf(window)->size(), QSize(255, 88));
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
  EXPECT_EQ(window->Cancel->ModalResult(), 2);
  EXPECT_EQ(WindowOf(window)->focusWidget(), WidgetOf(window->Cancel));
}

TEST_F(ProgressWindowTest, CreatedHiddenIntoFileCopyFormThenClosedAndFreed) {
  const int windowsBefore = test::TopLevelWindows();
  {
    copy::ProgressWindow window(session);
    EXPECT_EQ(session.FileCopyForm, window.operator->());
    EXPECT_FALSE(WindowOf(window)->isVisible());
    window->Show();
    EXPECT_TRUE(WindowOf(window)->isVisible());
    EXPECT_EQ(test::TopLevelWindows(), windowsBefore + 1);
  }
  EXPECT_EQ(session.FileCopyForm, nullptr);
  EXPECT_EQ(test::TopLevelWindows(), windowsBefore);
}

TEST_F(ProgressWindowTest, CancelSetsTheFlagAndLeavesTheWindowUp) {
  copy::ProgressWindow window(session);
  window->Show();
  QApplication::processEvents();
  EXPECT_FALSE(session.CopyCancelled);

  QTest::mouseClick(WidgetOf(window->Cancel), Qt::LeftButton);

  EXPECT_TRUE(session.CopyCancelled);
  EXPECT_EQ(window->ModalResult(), 2);
  EXPECT_TRUE(WindowOf(window)->isVisible());
}

TEST_F(ProgressWindowTest, EscapeAndTheAcceleratorPressCancel) {
  for (const auto& press : {+[](QWidget* focus) { QTest::keyClick(focus, Qt::Key_Escape); },
                            +[](QWidget* focus) { QTest::keyClick(focus, Qt::Key_C, Qt::AltModifier); }}) {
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

TEST_F(ProgressWindowTest, ClosingTheWindowPressesCancelAndLeavesItUp) {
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

    close(WindowOf(window));

    EXPECT_TRUE(session.CopyCancelled) << name;
    EXPECT_EQ(window->ModalResult(), 2) << name;
    EXPECT_TRUE(WindowOf(window)->isVisible()) << name;
    EXPECT_EQ(session.FileCopyForm, window.operator->()) << name;
  }
}

TEST_F(ProgressWindowTest, EveryNewWindowStartsUncancelled) {
  {
    copy::ProgressWindow window(session);
    window->Cancel->Click();
  }
  EXPECT_TRUE(session.CopyCancelled);
  copy::ProgressWindow next(session);
  EXPECT_FALSE(session.CopyCancelled);
}

TEST_F(ProgressWindowTest, CancelCopyPressesCancelOfTheWindowInUse) {
  copy::CancelCopy();
  EXPECT_FALSE(session.CopyCancelled);

  copy::ProgressWindow window(session);
  window->Show();
  CloseFromSystemMenu(WindowOf(window));
  copy::CancelCopy();
  EXPECT_TRUE(session.CopyCancelled);
  EXPECT_EQ(window->ModalResult(), 2);
}

TEST_F(ProgressWindowTest, TheGaugeStartsStepsAndFillsThroughTheWindow) {
  copy::ProgressWindow window(session);
  window->Gauge1->SetProgress(50);
  window->StartGauge(5000);
  EXPECT_EQ(window->Gauge1->MaxValue(), 5000);
  EXPECT_EQ(window->Gauge1->Progress(), 0);
  std::vector<std::int32_t> steps;
  for (int i = 0; i < 3; ++i) {
    window->StepGauge();
    steps.push_back(window->Gauge1->Progress());
  }
  EXPECT_EQ(steps, (std::vector<std::int32_t>{2048, 4096, 4096})) << "a sum beyond the maximum is refused";
  window->FillGauge();
  EXPECT_EQ(window->Gauge1->Progress(), 5000);

  window->StartGauge(INT32_MAX);
  window->Gauge1->SetProgress(INT32_MAX - 100);
  window->StepGauge();
  EXPECT_EQ(window->Gauge1->Progress(), INT32_MAX - 100) << "the sum wraps below the minimum and is refused";
}

TEST_F(ProgressWindowTest, TargetRootIsSetForOneTreeCopyAndGivenBackAfterIt) {
  const std::string before = session.TargetRoot;
  {
    const copy::TargetRootScope outer(session, "A:");
    EXPECT_EQ(session.TargetRoot, "A:");
    {
      const copy::TargetRootScope inner(session, "T:\\COPY");
      EXPECT_EQ(session.TargetRoot, "T:\\COPY");
    }
    EXPECT_EQ(session.TargetRoot, "A:");
  }
  EXPECT_EQ(session.TargetRoot, before);
}

TEST(CopySessionTest, OneCopyCommandAtATime) {
  EXPECT_FALSE(copy::CopyRunning());
  {
    const copy::CopySession running;
    EXPECT_TRUE(copy::CopyRunning());
  }
  EXPECT_FALSE(copy::CopyRunning());
}

}  // namespace
