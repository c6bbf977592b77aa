#pragma once

#include <string>

#include "platform/ui/font.h"

namespace ui {

namespace native {
class Widget;
}

// How the keyboard focus reached a control: as a program puts it there, or by a move
// forward or backward through the controls.
enum class FocusReason { Other, Forward, Backward };

// What every control and form has (TControl): a name, a place in its parent, a font and
// the keyboard focus. A control belongs to its parent, which frees it with itself; a
// control that is freed first takes its window with it. Positions are client pixels of
// the parent at 96 dots per inch.
class Control {
 public:
  virtual ~Control();
  Control(const Control&) = delete;
  Control& operator=(const Control&) = delete;

  // The control it was made in; nullptr for a form.
  Control* Parent() const { return parent_; }

  // The name the design gives the control ("Label50"); tests and assistive technology see it.
  void SetName(const std::string& name);
  std::string Name() const;
  // How assistive technology names the control, where its caption does not.
  void SetAccessibleName(const std::string& name);

  int Left() const;
  int Top() const;
  int Width() const;
  int Height() const;
  void Move(int left, int top);
  void SetBounds(int left, int top, int width, int height);

  // The children take it, unless they have a font of their own.
  virtual void SetFont(const Font& font);

  void SetFocus(FocusReason reason = FocusReason::Other);
  void ClearFocus();

 protected:
  // widget: the window that stands for the control, made for it; it is freed with the
  // control, or frees the control when its own parent goes first.
  Control(Control* parent, native::Widget* widget);

 private:
  friend class native::Widget;

  Control* parent_;
  native::Widget* widget_;
};

}  // namespace ui
