#pragma once

#include <functional>
#include <string>

#include "platform/ui/control.h"

namespace ui {

class Form;

// A push button (TButton). A click first hands the button's modal result to its form,
// then runs OnClick inside the application's guard; a non-zero result then ends the
// form's modal run.
class Button : public Control {
 public:
  Button(Form* form, const std::string& caption);

  // Enter presses the default button.
  void SetDefault(bool on);
  // Escape presses the cancel button.
  void SetCancel(bool on);
  void SetModalResult(int result) { modalResult_ = result; }
  int ModalResult() const { return modalResult_; }
  bool Enabled() const;
  // As a click does.
  void Click();

  std::function<void()> OnClick;

 private:
  void Clicked();

  Form* form_;
  int modalResult_ = 0;
};

}  // namespace ui
