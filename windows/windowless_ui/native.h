#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/ui/control.h"

// A windowless stand-in for the ui's backend, for the Windows test build only: the
// controls keep their state in plain fields, nothing is shown or painted, and a message
// pass runs only the calls posted to it. The Win32 backend (WIN32.md) is a later step;
// this lets the copy's logic and its files run on Windows.
namespace ui::native {

// What a control's window would hold. A control and its widget are freed together,
// whichever goes first; a widget frees the controls of its children with itself.
class Widget {
 public:
  Widget(Control& control, Control* parent);
  virtual ~Widget();
  Widget(const Widget&) = delete;
  Widget& operator=(const Widget&) = delete;

  static Widget* Of(const Control& control) { return control.widget_; }

  std::string name;
  std::string caption;
  int left = 0;
  int top = 0;
  int width = 0;
  int height = 0;
  bool visible = false;
  bool enabled = true;

 private:
  friend class ui::Control;

  Control* control_;  // nullptr once the control is being freed
  Widget* parent_;
  std::vector<Widget*> children_;
};

// The widget of a control; nullptr for none.
Widget* WidgetOf(const Control* control);

// The forms that exist, shown or not.
int FormCount();

// Runs the call in the next message pass, unless its receiver is forgotten first; a call
// posted during a pass waits for the one after it.
void Post(const void* receiver, std::function<void()> call);
void ForgetPosted(const void* receiver);

}  // namespace ui::native
