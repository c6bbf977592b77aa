/*
 * Checks the progress window and the session it works on, without looking at native widgets.
 * Building a ProgressWindow puts its form into the session's FileCopyForm and clears
 * CopyCancelled; destroying it empties FileCopyForm again. The gauge is driven through the window,
 * and TargetRootScope lends the session a target root for one block. The last test has no fixture,
 * because the fixture's own session would already count as a running copy.
 */
#include "copy/progress_window.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "copy/copy_session.h"
#include "platform/ui/application.h"
#include "platform/ui/button.h"
#include "platform/ui/gauge.h"
#include "support/held.h"
#include "support/shown.h"

// The window's logic, on any backend of the ui; what Qt's widgets show and Qt Test's
// events do to it is in progress_window_qt_test.cpp.
namespace {

class ProgressWindowTest : public testing::Test {
 protected:
  ui::Application app;
  copy::CopySession session;
};

TEST_F(ProgressWindowTest, CreatedHiddenIntoFileCopyFormThenClosedAndFreed) {
  // Counted first and compared relatively, since the application may have top-level windows of its
  // own.
  const int windowsBefore = test::TopLevelWindows();
  {
    copy::ProgressWindow window(session);
    EXPECT_EQ(session.FileCopyForm, window.operator->());
    EXPECT_FALSE(test::Shown(window.operator->()));
    window->Show();
    EXPECT_TRUE(test::Shown(window.operator->()));
    EXPECT_EQ(test::TopLevelWindows(), windowsBefore + 1);
  }
  EXPECT_EQ(session.FileCopyForm, nullptr);
  EXPECT_EQ(test::TopLevelWindows(), windowsBefore);
}

TEST_F(ProgressWindowTest, EveryNewWindowStartsUncancelled) {
  {
    copy::ProgressWindow window(session);
    // Pressed while the window is still hidden: the button's action does not depend on Show().
    window->Cancel->Click();
  }
  EXPECT_TRUE(session.CopyCancelled);
  copy::ProgressWindow next(session);
  EXPECT_FALSE(session.CopyCancelled);
}

TEST_F(ProgressWindowTest, TheGaugeStartsStepsAndFillsThroughTheWindow) {
  copy::ProgressWindow window(session);
  // Leaves a progress behind that StartGauge has to reset to 0.
  window->Gauge1->SetProgress(50);
  window->StartGauge(5000);
  EXPECT_EQ(window->Gauge1->MaxValue(), 5000);
  EXPECT_EQ(window->Gauge1->Progress(), 0);
  std::vector<std::int32_t> steps;
  for (int i = 0; i < 3; ++i) {
    window->StepGauge();
    steps.push_back(window->Gauge1->Progress());
  }
  // The third step would give 4096 + 2048 = 6144, above 5000. It is dropped, not clamped, so the
  // bar stays at 4096 until FillGauge.
  EXPECT_EQ(steps, (std::vector<std::int32_t>{2048, 4096, 4096})) << "a sum beyond the maximum is refused";
  window->FillGauge();
  EXPECT_EQ(window->Gauge1->Progress(), 5000);

  window->StartGauge(INT32_MAX);
  // 2147483547 + 2048 does not fit 32 bits and wraps to -2147481701, which is below the minimum of
  // 0.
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
      // Scopes nest: the inner one gives back the outer one's "A:", not the value from before
      // both.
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
