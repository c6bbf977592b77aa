#include "platform/ui/button.h"

#include "platform/ui/application.h"
#include "platform/ui/form.h"
#include "platform/ui/qt/ansi_text.h"
#include "platform/ui/qt/button_widget.h"

namespace ui {

Button::Button(Form* form, const std::string& caption)
    : Control(form, new qt::ButtonWidget(*this, qt::FromAnsi(caption), qt::WidgetOf(form))), form_(form) {
  QObject::connect(qt::WidgetOf(this), &QPushButton::clicked, qt::WidgetOf(this), [this] { Clicked(); });
}

void Button::SetDefault(bool on) { qt::WidgetOf(this)->setDefault(on); }

void Button::SetCancel(bool on) { form_->SetCancelButton(on ? this : nullptr); }

bool Button::Enabled() const { return qt::WidgetOf(this)->isEnabled(); }

void Button::Click() { qt::WidgetOf(this)->click(); }

void Button::Clicked() {
  if (modalResult_ != mrNone) form_->SetModalResult(modalResult_);
  if (OnClick) App().Guard(OnClick);
  if (form_->InModalRun() && form_->ModalResult() != mrNone) form_->Close();
}

namespace qt {

ButtonWidget::ButtonWidget(Button& button, const QString& caption, QWidget* form)
    : QPushButton(caption, form), Widget(button, *this) {
  setAutoDefault(false);
}

}  // namespace qt
}  // namespace ui
