/*
 * Runs forms, buttons and labels through real Qt events and checks what their handlers and callers
 * see. A two-button dialog records its clicks, so that each way of ending it, by button, key or
 * close event, can be compared in modal and modeless use. Closing works by pressing the Cancel
 * button, and the form itself goes down directly when that button is disabled. The label tests
 * place a label on a window that counts mouse moves, which reveals events that the label lets
 * through.
 */
#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include "platform/ui/application.h"
#include "platform/ui/button.h"
#include "platform/ui/form.h"
#include "platform/ui/label.h"
#include "support/bare_window.h"
#include "support/paint_counter.h"
#include "support/widgets.h"

namespace {

using ui::native::WidgetOf;

// A dialog with an OK (default, result 1) and a Cancel (cancel, result 2) button.
class TwoButtonForm : public ui::Form {
 public:
  TwoButtonForm() : ui::Form(Border::Dialog), ok(this, "&OK"), cancel(this, "&Cancel") {
    SetClientSize(200, 80);
    ok.SetBounds(10, 10, 77, 24);
    ok.SetDefault(true);
    ok.SetModalResult(1);
    ok.OnClick = [this] { clicks.push_back("ok"); };
    cancel.SetBounds(100, 10, 77, 24);
    cancel.SetCancel(true);
    cancel.SetModalResult(2);
    // Reads the result inside the handler, so the recorded text proves that the button's result is
    // on the form before OnClick runs.
    cancel.OnClick = [this] { clicks.push_back("cancel with result " + std::to_string(ModalResult())); };
  }
  ui::Button ok;
  ui::Button cancel;
  std::vector<std::string> clicks;
};

class FormTest : public testing::Test {
 protected:
  // Members are destroyed in reverse order, so the form and its widgets go before the application
  // they depend on.
  ui::Application app;
  TwoButtonForm form;
};

// Opens the same form once per case and checks the value returned by ShowModal, the clicks
// recorded and that the form is hidden afterwards.
TEST_F(FormTest, ModalRunsEndWithTheButtonsResults) {
  const struct {
    std::function<void(TwoButtonForm&)> act;
    int result;
    std::vector<std::string> clicks;
  } cases[] = {
      {[](TwoButtonForm& f) { QTest::mouseClick(WidgetOf(&f.ok), Qt::LeftButton); }, 1, {"ok"}},
      {[](TwoButtonForm& f) { QTest::keyClick(WidgetOf(&f), Qt::Key_Return); }, 1, {"ok"}},
      {[](TwoButtonForm& f) { QTest::mouseClick(WidgetOf(&f.cancel), Qt::LeftButton); },
       2,
       {"cancel with result 2"}},
      {[](TwoButtonForm& f) { QTest::keyClick(WidgetOf(&f), Qt::Key_Escape); }, 2, {"cancel with result 2"}},
      // The title bar's close button and the system menu's Close send a close event.
      {[](TwoButtonForm& f) { WidgetOf(&f)->close(); }, 2, {"cancel with result 2"}},
      {[](TwoButtonForm& f) { QTest::keyClick(WidgetOf(&f), Qt::Key_F4, Qt::AltModifier); },
       2,
       {"cancel with result 2"}},
      {[](TwoButtonForm& f) {
         // With Cancel disabled a close event cannot press it: no click is recorded, yet the modal
         // run still ends with result 2.
         WidgetOf(&f.cancel)->setEnabled(false);
         WidgetOf(&f)->close();
       },
       2,
       {}},
  };
  for (const auto& c : cases) {
    form.clicks.clear();
    // The form is shared by the cases and one of them disables Cancel, so each case starts by
    // enabling it again.
    WidgetOf(&form.cancel)->setEnabled(true);
    // ShowModal does not return until the form ends, so the action is queued first and runs inside
    // the modal event loop. The references it captures stay valid, because ShowModal is still on
    // the stack then.
    QTimer::singleShot(0, [&] { c.act(form); });
    EXPECT_EQ(form.ShowModal(), c.result);
    EXPECT_EQ(form.clicks, c.clicks);
    EXPECT_FALSE(WidgetOf(&form)->isVisible());
  }
}

TEST_F(FormTest, ModelessFormsStayUpUntilClosed) {
  form.Show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(WidgetOf(&form)));
  QTest::keyClick(WidgetOf(&form), Qt::Key_Escape);
  EXPECT_EQ(form.clicks, (std::vector<std::string>{"cancel with result 2"}));
  EXPECT_TRUE(WidgetOf(&form)->isVisible()) << "a modal result means nothing to a modeless form";
  // Close() called from code takes the form down although Cancel is enabled, where a close event
  // would press Cancel and leave the form up.
  form.Close();
  EXPECT_FALSE(WidgetOf(&form)->isVisible());
}

// An enabled Cancel absorbs the close: its handler runs, and as a modal result does not end a
// modeless form, the window stays. With Cancel disabled there is nothing to press, so the window
// closes without a click.
TEST_F(FormTest, ClosingAModelessFormPressesItsCancelButtonAndLeavesItUp) {
  const struct {
    const char* name;
    std::function<void(TwoButtonForm&)> close;
    bool cancelEnabled;
    std::vector<std::string> clicks;
    bool visible;
  } cases[] = {
      {"close event", [](TwoButtonForm& f) { WidgetOf(&f)->close(); }, true, {"cancel with result 2"}, true},
      {"Alt+F4",
       [](TwoButtonForm& f) { QTest::keyClick(WidgetOf(&f), Qt::Key_F4, Qt::AltModifier); },
       true,
       {"cancel with result 2"},
       true},
      {"close event, Cancel disabled", [](TwoButtonForm& f) { WidgetOf(&f)->close(); }, false, {}, false},
      {"Alt+F4, Cancel disabled",
       [](TwoButtonForm& f) { QTest::keyClick(WidgetOf(&f), Qt::Key_F4, Qt::AltModifier); },
       false,
       {},
       false},
  };
  for (const auto& c : cases) {
    form.clicks.clear();
    WidgetOf(&form.cancel)->setEnabled(c.cancelEnabled);
    form.Show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(WidgetOf(&form))) << c.name;
    c.close(form);
    EXPECT_EQ(form.clicks, c.clicks) << c.name;
    EXPECT_EQ(WidgetOf(&form)->isVisible(), c.visible) << c.name;
    // Takes down the form where the case left it up, so that the next Show starts from a hidden
    // window.
    form.Close();
  }
}

TEST_F(FormTest, FixedSizeCentredWithTheCaption) {
  form.SetCaption("Copying Files");
  form.Show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(WidgetOf(&form)));
  EXPECT_EQ(WidgetOf(&form)->windowTitle(), "Copying Files");
  EXPECT_EQ(WidgetOf(&form)->size(), QSize(200, 80));
  // Equal minimum and maximum sizes are what keeps the user from resizing the window.
  EXPECT_EQ(WidgetOf(&form)->minimumSize(), WidgetOf(&form)->maximumSize());
  const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
  // One pixel of tolerance, because the centre of a rectangle is rounded to whole pixels.
  EXPECT_LE(std::abs(WidgetOf(&form)->frameGeometry().center().x() - screen.center().x()), 1);
  EXPECT_LE(std::abs(WidgetOf(&form)->frameGeometry().center().y() - screen.center().y()), 1);
}

// A parent that records the mouse moves that reach it.
class MoveSink : public QWidget {
 public:
  // Without tracking, Qt reports moves only while a mouse button is held down.
  MoveSink() { setMouseTracking(true); }
  int moves = 0;

 protected:
  void mouseMoveEvent(QMouseEvent*) override { ++moves; }
};

class LabelTest : public testing::Test {
 protected:
  // Done here and not in a constructor, because ASSERT_TRUE returns from the function it stands
  // in, which a constructor does not allow.
  void SetUp() override {
    parent.widget().resize(300, 100);
    label.SetCaption("Install 3.1");
    label.Move(10, 10);
    parent.widget().show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&parent.widget()));
  }
  ui::Application app;
  test::BareWindow<MoveSink> parent;
  // Declared after the window, so it is built when the window exists and destroyed before it.
  ui::Label label{&parent};
};

TEST_F(LabelTest, SizesItselfToTheCaption) {
  const ui::Font font{{"Liberation Sans"}, 16, true};
  label.SetFont(font);
  const QFontMetrics metrics(ui::native::ToQFont(font));
  EXPECT_EQ(label.Width(), metrics.horizontalAdvance("Install 3.1"));
  EXPECT_EQ(label.Height(), metrics.height());
  // A cell height that is set replaces the height taken from the font's metrics.
  label.SetCellHeight(20);
  EXPECT_EQ(label.Height(), 20);
}

TEST_F(LabelTest, RepaintsOnlyWhenTheColourChanges) {
  label.SetFontColor(ui::clWhite);
  // Lets the paints still pending from showing the window and from the first colour run off before
  // counting starts.
  QTest::qWait(20);
  test::PaintCounter counter(WidgetOf(&label));
  label.SetFontColor(ui::clWhite);
  QApplication::processEvents();
  EXPECT_EQ(counter.paints, 0);
  label.SetFontColor(ui::Color{0, 255, 0});
  QApplication::processEvents();
  EXPECT_EQ(counter.paints, 1);
}

TEST_F(LabelTest, TakesEveryMoveAndClicksOnPressAndReleaseOverIt) {
  int moves = 0;
  int clicks = 0;
  QTest::mouseMove(WidgetOf(&label), QPoint(3, 3));
  EXPECT_EQ(parent.widget().moves, 0) << "a label without a handler swallows the move";
  label.OnMouseMove = [&](ui::Label*) { ++moves; };
  label.OnClick = [&](ui::Label*) { ++clicks; };
  QTest::mouseMove(WidgetOf(&label), QPoint(4, 4));
  EXPECT_EQ(moves, 1);
  QTest::mouseClick(WidgetOf(&label), Qt::LeftButton, {}, QPoint(5, 5));
  // Of these four lines only the left click above counts. The right button does not click, and the
  // last press is released 30 pixels beyond the label's right edge.
  QTest::mouseClick(WidgetOf(&label), Qt::RightButton, {}, QPoint(5, 5));
  QTest::mousePress(WidgetOf(&label), Qt::LeftButton, {}, QPoint(5, 5));
  QTest::mouseRelease(WidgetOf(&label), Qt::LeftButton, {}, QPoint(label.Width() + 30, 5));
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(WidgetOf(&label)->focusPolicy(), Qt::NoFocus);
}

}  // namespace
