/*
 * Joins a Qt push button to its form's modal run. Mouse, keyboard and Click() all arrive at
 * Clicked through Qt's clicked signal, so a disabled button does nothing for any of them.
 */
#include "platform/ui/button.h"

#include "platform/ui/application.h"
#include "platform/ui/form.h"
#include "platform/ui/qt/ansi_text.h"
#include "platform/ui/qt/button_widget.h"

namespace ui {

Button::Button(Form* form, const std::string& caption)
    : Control(form, new native::ButtonWidget(*this, native::FromAnsi(caption), native::WidgetOf(form))),
      form_(form) {
  QObject::connect(native::WidgetOf(this), &QPushButton::clicked, native::WidgetOf(this), [this] { Clicked(); });
}

void Button::SetDefault(bool on) { native::WidgetOf(this)->setDefault(on); }

void Button::SetCancel(bool on) { form_->SetCancelButton(on ? this : nullptr); }

bool Button::Enabled() const { return native::WidgetOf(this)->isEnabled(); }

void Button::Click() { native::WidgetOf(this)->click(); }

void Button::Clicked() {
  if (modalResult_ != mrNone) form_->SetModalResult(modalResult_);
  if (OnClick) App().Guard(OnClick);
  // Asks the form and not the button, because OnClick may have changed the result: a handler that
  // sets it back to mrNone keeps the form open.
  if (form_->InModalRun() && form_->ModalResult() != mrNone) form_->Close();
}

namespace native {

ButtonWidget::ButtonWidget(Button& button, const QString& caption, QWidget* form)
    : QPushButton(caption, form), Widget(button, *this) {
  // Otherwise Qt would make a focused button in a dialog the default one, overriding SetDefault.
  setAutoDefault(false);
}

}  // namespace native
}  // namespace ui
