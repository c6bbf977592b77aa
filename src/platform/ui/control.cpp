/*
 * Passes a control's name, place, font and focus straight to its native widget. No copy is kept
 * here, so the getters report what the widget holds at that moment. Control and widget point at
 * each other, and whichever is destroyed first takes the other with it.
 */
#include "platform/ui/control.h"

#include "platform/ui/qt/widget.h"

namespace ui {

Control::Control(Control* parent, native::Widget* widget) : parent_(parent), widget_(widget) {}

Control::~Control() {
  if (widget_ == nullptr) return;  // the widget goes first and frees this control
  // Cut before the delete, so that the widget's end does not free this control a second time.
  widget_->control_ = nullptr;
  delete widget_;
}

void Control::SetName(const std::string& name) { widget_->Self().setObjectName(QString::fromStdString(name)); }

std::string Control::Name() const { return widget_->Self().objectName().toStdString(); }

void Control::SetAccessibleName(const std::string& name) {
  widget_->Self().setAccessibleName(QString::fromStdString(name));
}

int Control::Left() const { return widget_->Self().x(); }
int Control::Top() const { return widget_->Self().y(); }
int Control::Width() const { return widget_->Self().width(); }
int Control::Height() const { return widget_->Self().height(); }

void Control::Move(int left, int top) { widget_->Self().move(left, top); }

void Control::SetBounds(int left, int top, int width, int height) {
  widget_->Self().setGeometry(left, top, width, height);
}

void Control::SetFont(const Font& font) { widget_->Self().setFont(native::ToQFont(font)); }

// The direction reaches the widget as Qt's Tab or Backtab reason, on which some widgets act: a
// line edit, for one, selects its text.
void Control::SetFocus(FocusReason reason) {
  switch (reason) {
    case FocusReason::Other:
      widget_->Self().setFocus();
      break;
    case FocusReason::Forward:
      widget_->Self().setFocus(Qt::TabFocusReason);
      break;
    case FocusReason::Backward:
      widget_->Self().setFocus(Qt::BacktabFocusReason);
      break;
  }
}

void Control::ClearFocus() { widget_->Self().clearFocus(); }

}  // namespace ui
