#pragma once

#include <QDialog>

#include "platform/ui/form.h"
#include "platform/ui/qt/widget.h"

namespace ui::native {

// The window of a Form: a dialog, or a main window with a minimise button.
class FormWidget : public QDialog, public Widget {
 public:
  FormWidget(Form& form, Form::Border border);

  Form& Owned() const { return form_; }

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  bool focusNextPrevChild(bool next) override;

 private:
  Form& form_;
  bool centred_ = false;
};

inline FormWidget* WidgetOf(const Form* form) {
  return static_cast<FormWidget*>(WidgetOf(static_cast<const Control*>(form)));
}

}  // namespace ui::native
