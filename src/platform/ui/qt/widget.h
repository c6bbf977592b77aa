#pragma once

#include <QColor>
#include <QFont>
#include <QWidget>

#include "platform/ui/color.h"
#include "platform/ui/control.h"
#include "platform/ui/font.h"

// The Qt backend of the controls: the widgets behind them, for the ui's own sources and
// for tests that drive the widgets with Qt Test.
namespace ui::native {

// The part of a control's widget that ties it to its control: the two are freed together,
// whichever goes first. A widget class derives from its Qt widget first and from this.
class Widget {
 public:
  Widget(Control& control, QWidget& self) : control_(&control), self_(&self) {}
  virtual ~Widget();
  Widget(const Widget&) = delete;
  Widget& operator=(const Widget&) = delete;

  QWidget& Self() const { return *self_; }
  Control* Owner() const { return control_; }

  static Widget* Of(const Control& control) { return control.widget_; }

 private:
  friend class ui::Control;

  Control* control_;  // nullptr once the control is being freed
  QWidget* self_;
};

// The widget of a control; nullptr for none.
QWidget* WidgetOf(const Control* control);
// The control a widget stands for; nullptr for a widget of no control.
Control* ControlOf(const QWidget* widget);

QColor ToQColor(Color color);
QFont ToQFont(const Font& font);

}  // namespace ui::native
