/*
 * Implements a button whose click hands its modal result to the form, runs the handler and then
 * closes a modal form that has a result.
 */
#include "platform/ui/button.h"

#include "platform/ui/application.h"
#include "platform/ui/form.h"
#include "windowless_ui/native.h"

namespace ui {

Button::Button(Form* form, const std::string& caption)
    : Control(form, new native::Widget(*this, form)), form_(form) {
  native::WidgetOf(this)->caption = caption;
}

void Button::SetCancel(bool on) { form_->SetCancelButton(on ? this : nullptr); }

bool Button::Enabled() const { return native::WidgetOf(this)->enabled; }

void Button::Click() {
  if (Enabled()) Clicked();
}

void Button::Clicked() {
  // Set before the handler runs, so a handler that puts mrNone back keeps the form open.
  if (modalResult_ != mrNone) form_->SetModalResult(modalResult_);
  if (OnClick) App().Guard(OnClick);
  if (form_->InModalRun() && form_->ModalResult() != mrNone) form_->Close();
}

}  // namespace ui
