/*
 * Turns Qt's clicked signal into a modal result, a guarded handler call and the end of a modal
 * run.
 */
#include "platform/ui/button.h"

#include "platform/ui/ansi_text.h"
#include "platform/ui/application.h"
#include "platform/ui/form.h"

namespace ui {

Button::Button(Form* form, const std::string& caption) : QPushButton(FromAnsi(caption), form), form_(form) {
  setAutoDefault(false);
  connect(this, &QPushButton::clicked, this, [this] { Clicked(); });
}

void Button::SetDefault(bool on) { setDefault(on); }

void Button::SetCancel(bool on) { form_->SetCancelButton(on ? this : nullptr); }

void Button::Clicked() {
  if (modalResult_ != mrNone) form_->SetModalResult(modalResult_);
  if (OnClick) App().Guard(OnClick);
  // Reads the form's result, not the button's, so OnClick can change the outcome before this test.
  if (form_->InModalRun() && form_->ModalResult() != mrNone) form_->Close();
}

}  // namespace ui
