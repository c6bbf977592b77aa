/*
 * Tests forms, their buttons and labels with simulated mouse, key and close events. A dialog with
 * two buttons logs its clicks, which shows how closing is routed: a close request presses Cancel
 * if it is enabled, and the modal result then ends a modal run but leaves a modeless form up. The
 * label tests cover sizing, repainting and mouse handling inside a parent that counts the moves
 * reaching it. In both fixtures the application is declared first, because widgets need it to
 * exist.
 */
#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include "platform/ui/application.h"
#include "platform/ui/button.h"
#include "platform/ui/form.h"
#include "platform/ui/label.h"
#include "support/paint_counter.h"

namespace {

// A dialog with an OK (default, result 1) and a Cancel (cancel, result 2) button.
class TwoButtonForm : public ui::Form {
 public:
  TwoButtonForm() : ui::Form(Border::Dialog), ok(this, "&OK"), cancel(this, "&Cancel") {
    SetClientSize(200, 80);
    ok.setGeometry(10, 10, 77, 24);
    ok.SetDefault(true);
    ok.SetModalResult(1);
    ok.OnClick = [this] { clicks.push_back("ok"); };
    cancel.setGeometry(100, 10, 77, 24);
    cancel.SetCancel(true);
    cancel.SetModalResult(2);
    // Logging the result from inside the handler proves that the button sets it before calling
    // OnClick.
    cancel.OnClick = [this] { clicks.push_back("cancel with result " + std::to_string(ModalResult())); };
  }
  // The buttons are members and also children of the form. Members are destroyed before the base
  // class, and a destroyed child leaves its parent's list, so Qt does not delete them a second
  // time.
  ui::Button ok;
  ui::Button cancel;
  std::vector<std::string> clicks;
};

class FormTest : public testing::Test {
 protected:
  ui::Application app;
  TwoButtonForm form;
};

TEST_F(FormTest, ModalRunsEndWithTheButtonsResults) {
  const struct {
    std::function<void(TwoButtonForm&)> act;
    int result;
    std::vector<std::string> clicks;
  } cases[] = {
      {[](TwoButtonForm& f) { QTest::mouseClick(&f.ok, Qt::LeftButton); }, 1, {"ok"}},
      {[](TwoButtonForm& f) { QTest::keyClick(&f, Qt::Key_Return); }, 1, {"ok"}},
      {[](TwoButtonForm& f) { QTest::mouseClick(&f.cancel, Qt::LeftButton); }, 2, {"cancel with result 2"}},
      {[](TwoButtonForm& f) { QTest::keyClick(&f, Qt::Key_Escape); }, 2, {"cancel with result 2"}},
      // The title bar's close button and the system menu's Close send a close event.
      {[](TwoButtonForm& f) { f.close(); }, 2, {"cancel with result 2"}},
      {[](TwoButtonForm& f) { QTest::keyClick(&f, Qt::Key_F4, Qt::AltModifier); }, 2, {"cancel with result 2"}},
      {[](TwoButtonForm& f) {
         // With Cancel disabled there is no button to press, yet the close must still end the run
         // with 2, and no click is logged.
         f.cancel.setEnabled(false);
         f.close();
       },
       2,
       {}},
  };
  for (const auto& c : cases) {
    // One form serves all the cases, so the log and the button state are reset to keep a case from
    // depending on the one before it.
    form.clicks.clear();
    form.cancel.setEnabled(true);
    // The action has to be queued first, because ShowModal blocks until the form ends. The timer
    // then fires inside the modal loop.
    QTimer::singleShot(0, [&] { c.act(form); });
    EXPECT_EQ(form.ShowModal(), c.result);
    EXPECT_EQ(form.clicks, c.clicks);
    EXPECT_FALSE(form.isVisible());
  }
}

TEST_F(FormTest, ModelessFormsStayUpUntilClosed) {
  form.Show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
  QTest::keyClick(&form, Qt::Key_Escape);
  EXPECT_EQ(form.clicks, (std::vector<std::string>{"cancel with result 2"}));
  EXPECT_TRUE(form.isVisible()) << "a modal result means nothing to a modeless form";
  // Close takes the form down although Cancel is enabled, whereas Qt's own close sends an event
  // that Cancel answers, leaving the form up.
  form.Close();
  EXPECT_FALSE(form.isVisible());
}

TEST_F(FormTest, ClosingAModelessFormPressesItsCancelButtonAndLeavesItUp) {
  // An enabled Cancel takes the click and the form stays visible; with Cancel disabled nothing is
  // clicked and the form goes away. The close event and Alt+F4 must agree in both.
  const struct {
    const char* name;
    std::function<void(TwoButtonForm&)> close;
    bool cancelEnabled;
    std::vector<std::string> clicks;
    bool visible;
  } cases[] = {
      {"close event", [](TwoButtonForm& f) { f.close(); }, true, {"cancel with result 2"}, true},
      {"Alt+F4",
       [](TwoButtonForm& f) { QTest::keyClick(&f, Qt::Key_F4, Qt::AltModifier); },
       true,
       {"cancel with result 2"},
       true},
      {"close event, Cancel disabled", [](TwoButtonForm& f) { f.close(); }, false, {}, false},
      {"Alt+F4, Cancel disabled",
       [](TwoButtonForm& f) { QTest::keyClick(&f, Qt::Key_F4, Qt::AltModifier); },
       false,
       {},
       false},
  };
  for (const auto& c : cases) {
    form.clicks.clear();
    form.cancel.setEnabled(c.cancelEnabled);
    form.Show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form)) << c.name;
    c.close(form);
    EXPECT_EQ(form.clicks, c.clicks) << c.name;
    EXPECT_EQ(form.isVisible(), c.visible) << c.name;
    // Hides the forms that stayed up, so that the next case starts from a hidden one.
    form.Close();
  }
}

TEST_F(FormTest, FixedSizeCentredWithTheCaption) {
  form.SetCaption("Copying Files");
  form.Show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
  EXPECT_EQ(form.windowTitle(), "Copying Files");
  EXPECT_EQ(form.size(), QSize(200, 80));
  // Equal minimum and maximum sizes are what keeps the user from resizing the window.
  EXPECT_EQ(form.minimumSize(), form.maximumSize());
  const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
  // The centre of a rectangle is rounded to whole pixels, so a difference of one is allowed.
  EXPECT_LE(std::abs(form.frameGeometry().center().x() - screen.center().x()), 1);
  EXPECT_LE(std::abs(form.frameGeometry().center().y() - screen.center().y()), 1);
}

// A parent that records the mouse moves that reach it.
class MoveSink : public QWidget {
 public:
  // Without tracking, Qt reports moves only while a button is held, and the count would stay 0
  // whatever the label did.
  MoveSink() { setMouseTracking(true); }
  int moves = 0;

 protected:
  void mouseMoveEvent(QMouseEvent*) override { ++moves; }
};

class LabelTest : public testing::Test {
 protected:
  void SetUp() override {
    parent.resize(300, 100);
    label.SetCaption("Install 3.1");
    label.move(10, 10);
    parent.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&parent));
  }
  ui::Application app;
  MoveSink parent;
  // Declared after its parent, the label is destroyed before it and has left the parent's children
  // by then.
  ui::Label label{&parent};
};

TEST_F(LabelTest, SizesItselfToTheCaption) {
  QFont font("Liberation Sans");
  font.setPixelSize(16);
  font.setBold(true);
  label.SetFont(font);
  EXPECT_EQ(label.width(), QFontMetrics(font).horizontalAdvance("Install 3.1"));
  EXPECT_EQ(label.height(), QFontMetrics(font).height());
  // A set cell height replaces the height taken from the font.
  label.SetCellHeight(20);
  EXPECT_EQ(label.height(), 20);
}

TEST_F(LabelTest, RepaintsOnlyWhenTheColourChanges) {
  label.SetFontColor(Qt::white);
  // Lets the repaint for white finish before counting starts, or it would be counted below.
  QTest::qWait(20);
  test::PaintCounter counter(&label);
  label.SetFontColor(Qt::white);
  QApplication::processEvents();
  EXPECT_EQ(counter.paints, 0);
  label.SetFontColor(Qt::green);
  QApplication::processEvents();
  EXPECT_EQ(counter.paints, 1);
}

TEST_F(LabelTest, TakesEveryMoveAndClicksOnPressAndReleaseOverIt) {
  int moves = 0;
  int clicks = 0;
  // The parent tracks the mouse, so it would count this move if the label let it through.
  QTest::mouseMove(&label, QPoint(3, 3));
  EXPECT_EQ(parent.moves, 0) << "a label without a handler swallows the move";
  label.OnMouseMove = [&](ui::Label*) { ++moves; };
  label.OnClick = [&](ui::Label*) { ++clicks; };
  QTest::mouseMove(&label, QPoint(4, 4));
  EXPECT_EQ(moves, 1);
  QTest::mouseClick(&label, Qt::LeftButton, {}, QPoint(5, 5));
  // Of the three tries one counts: the right button is ignored, and the last press is released 30
  // pixels beyond the label's right edge.
  QTest::mouseClick(&label, Qt::RightButton, {}, QPoint(5, 5));
  QTest::mousePress(&label, Qt::LeftButton, {}, QPoint(5, 5));
  QTest::mouseRelease(&label, Qt::LeftButton, {}, QPoint(label.width() + 30, 5));
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(label.focusPolicy(), Qt::NoFocus);
}

}  // namespace
