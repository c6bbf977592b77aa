#pragma once

#include <functional>
#include <string>

#include "platform/ui/color.h"
#include "platform/ui/control.h"
#include "platform/ui/keys.h"

namespace ui {

class Button;

namespace native {
class FormWidget;
}

// The modal results of buttons and of a modal run.
constexpr int mrNone = 0;
constexpr int mrOk = 1;
constexpr int mrCancel = 2;

// A window (TForm): laid out in code at fixed pixel positions, centred on the screen,
// shown modeless or modal. Escape presses the cancel button and Enter the default one;
// the buttons' modal results end a modal run. Closing the window from its title bar or
// with Alt+F4 presses an enabled cancel button too.
class Form : public Control {
 public:
  enum class Border { Single, Dialog };

  explicit Form(Border border);

  void SetCaption(const std::string& caption);
  std::string Caption() const;
  void SetClientSize(int width, int height);
  // The colour of the client area, where no control lies.
  void SetColor(Color color);

  // Modeless: visible and brought to the front.
  void Show();
  // Hides a modeless form; ends a modal run.
  void Close();
  // Runs the form modally and returns its modal result.
  int ShowModal();
  int ModalResult() const { return modalResult_; }
  void SetModalResult(int result) { modalResult_ = result; }
  bool InModalRun() const { return inModalRun_; }

  void SetCancelButton(Button* button) { cancelButton_ = button; }
  // The control of the form that has the keyboard focus; nullptr for none.
  Control* FocusedControl() const;
  // The keyboard focus moves forward from first to second.
  static void SetTabOrder(Control* first, Control* second);

  // The handlers of a form of its own kind. OnKeyDown sees a key before the form does
  // and returns whether it took it. OnFocusMove replaces the moves of Tab and
  // Shift+Tab (forward: Tab) and returns whether it made one. OnMouseMove runs inside
  // the application's guard for the movements over the client area where no control
  // takes them. OnClose replaces what the system menu's Close does and returns whether
  // the window closes.
  std::function<bool(const KeyEvent&)> OnKeyDown;
  std::function<bool(bool forward)> OnFocusMove;
  std::function<void()> OnMouseMove;
  std::function<bool()> OnClose;

 private:
  friend class native::FormWidget;

  // The system menu's Close where OnClose does not replace it. With an enabled cancel
  // button: presses it; a modeless form stays up. Without one: hides a modeless form;
  // ends a modal run with mrCancel. Returns whether the window closes.
  bool CloseQuery();
  bool PressCancel();

  int modalResult_ = mrNone;
  bool inModalRun_ = false;
  Button* cancelButton_ = nullptr;
};

}  // namespace ui
