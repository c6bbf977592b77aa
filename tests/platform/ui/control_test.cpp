/*
 * Checks that a control and the widget behind it live and die together, and that name, bounds and
 * focus given to the control can be read back from the widget. The lifetime test ends one label by
 * deleting it and a second by destroying its form. A QPointer watches the widget while a counter
 * raised in the label's destructor watches the control, so the two halves are observed separately.
 */
#include "platform/ui/control.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QPointer>
#include <QTest>

#include "platform/ui/application.h"
#include "platform/ui/form.h"
#include "platform/ui/label.h"
#include "support/widgets.h"

namespace {

using ui::native::WidgetOf;

// A label that counts its own end.
class CountedLabel : public ui::Label {
 public:
  CountedLabel(ui::Control* parent, int& freed) : ui::Label(parent), freed_(freed) {}
  ~CountedLabel() override { ++freed_; }

 private:
  int& freed_;
};

class ControlTest : public testing::Test {
 protected:
  ui::Application app;
};

TEST_F(ControlTest, AControlAndItsWidgetAreFreedTogetherWhicheverGoesFirst) {
  // Declared outside the form's block, because the second label still raises it through its
  // reference while the form is being destroyed.
  int freed = 0;
  QPointer<QWidget> widget;
  {
    ui::Form form(ui::Form::Border::Dialog);
    auto* first = new CountedLabel(&form, freed);
    widget = WidgetOf(first);
    delete first;
    EXPECT_EQ(freed, 1);
    EXPECT_TRUE(widget.isNull()) << "the control takes its widget with it";

    auto* second = new CountedLabel(&form, freed);
    widget = WidgetOf(second);
    EXPECT_EQ(second->Parent(), &form);
    EXPECT_EQ(ui::native::ControlOf(widget), second);
  }
  EXPECT_EQ(freed, 2) << "the form's window frees the label with its widget";
  EXPECT_TRUE(widget.isNull());
}

TEST_F(ControlTest, NamePlaceAndFocusAreTheWidgets) {
  ui::Form form(ui::Form::Border::Dialog);
  form.SetClientSize(200, 100);
  auto* label = new ui::Label(&form);
  label->SetName("Label1");
  label->SetBounds(10, 20, 30, 40);
  EXPECT_EQ(WidgetOf(label)->objectName(), "Label1");
  EXPECT_EQ(label->Name(), "Label1");
  EXPECT_EQ(WidgetOf(label)->geometry(), QRect(10, 20, 30, 40));
  EXPECT_EQ((std::vector{label->Left(), label->Top(), label->Width(), label->Height()}),
            (std::vector{10, 20, 30, 40}));
  label->Move(5, 6);
  EXPECT_EQ(WidgetOf(label)->pos(), QPoint(5, 6));

  form.Show();
  // Qt gives a widget the focus once its window is active, so the form must be on screen before
  // the focus checks.
  ASSERT_TRUE(QTest::qWaitForWindowExposed(WidgetOf(&form)));
  EXPECT_EQ(form.FocusedControl(), nullptr);
  WidgetOf(label)->setFocusPolicy(Qt::StrongFocus);
  label->SetFocus();
  EXPECT_EQ(form.FocusedControl(), label);
  label->ClearFocus();
  EXPECT_EQ(form.FocusedControl(), nullptr);
}

}  // namespace
