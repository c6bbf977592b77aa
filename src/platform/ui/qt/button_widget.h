/*
 * Pairs a Button with the QPushButton that displays it.
 */
#pragma once

#include <QPushButton>

#include "platform/ui/button.h"
#include "platform/ui/qt/widget.h"

namespace ui::native {

// The widget of a Button.
class ButtonWidget : public QPushButton, public Widget {
 public:
  ButtonWidget(Button& button, const QString& caption, QWidget* form);
};

// The cast to Control selects the general WidgetOf; otherwise this overload would call itself.
inline ButtonWidget* WidgetOf(const Button* button) {
  return static_cast<ButtonWidget*>(WidgetOf(static_cast<const Control*>(button)));
}

}  // namespace ui::native
