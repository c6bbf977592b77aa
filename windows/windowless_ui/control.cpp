/*
 * Keeps a control's name and bounds in a plain widget object, with nothing drawn. Control and
 * widget own each other: whichever is deleted first clears the other's pointer to it and then
 * deletes the other. Widgets also form a tree, so deleting a parent takes its children and their
 * controls along.
 */
#include "platform/ui/control.h"

#include <algorithm>

#include "windowless_ui/native.h"

namespace ui {

Control::Control(Control* parent, native::Widget* widget) : parent_(parent), widget_(widget) {}

Control::~Control() {
  if (widget_ == nullptr) return;  // the widget goes first and frees this control
  // Without this, the widget's destructor would delete this control a second time.
  widget_->control_ = nullptr;
  delete widget_;
}

void Control::SetName(const std::string& name) { widget_->name = name; }

std::string Control::Name() const { return widget_->name; }

int Control::Left() const { return widget_->left; }
int Control::Top() const { return widget_->top; }
int Control::Width() const { return widget_->width; }
int Control::Height() const { return widget_->height; }

void Control::Move(int left, int top) {
  widget_->left = left;
  widget_->top = top;
}

void Control::SetBounds(int left, int top, int width, int height) {
  Move(left, top);
  widget_->width = width;
  widget_->height = height;
}

// Nothing is drawn, so no font is kept.
void Control::SetFont(const Font&) {}

namespace native {

Widget::Widget(Control& control, Control* parent)
    : control_(&control), parent_(parent == nullptr ? nullptr : Of(*parent)) {
  // Joining the parent's list is what makes the parent delete this widget.
  if (parent_ != nullptr) parent_->children_.push_back(this);
}

// Each child takes itself off the list in its own destructor, which is what ends the loop. Both
// halves of a pair are freed with delete, so both must come from new.
Widget::~Widget() {
  while (!children_.empty()) delete children_.back();
  if (parent_ != nullptr) std::erase(parent_->children_, this);
  if (control_ == nullptr) return;  // the control is being freed and frees this widget
  control_->widget_ = nullptr;
  delete control_;
}

// Accepts a null control and gives null for it.
Widget* WidgetOf(const Control* control) { return control == nullptr ? nullptr : Widget::Of(*control); }

}  // namespace native
}  // namespace ui
