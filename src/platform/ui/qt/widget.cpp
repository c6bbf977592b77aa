/*
 * Ties controls to their Qt widgets in both directions and turns the ui's colours and fonts into
 * Qt's.
 */
#include "platform/ui/qt/widget.h"

#include <QStringList>

namespace ui::native {

Widget::~Widget() {
  if (control_ == nullptr) return;  // the control is being freed and frees this widget
  // Cleared before the delete, so that the control no longer points to a widget that is already
  // being destroyed.
  control_->widget_ = nullptr;
  delete control_;
}

QWidget* WidgetOf(const Control* control) {
  if (control == nullptr) return nullptr;
  const Widget* widget = Widget::Of(*control);
  return widget == nullptr ? nullptr : &widget->Self();
}

Control* ControlOf(const QWidget* widget) {
  // A cast across to the second base class: a plain Qt widget has no such base and gives nullptr,
  // as a null pointer does.
  const auto* tie = dynamic_cast<const Widget*>(widget);
  return tie == nullptr ? nullptr : tie->Owner();
}

QColor ToQColor(Color color) { return {color.r, color.g, color.b}; }

QFont ToQFont(const Font& font) {
  QFont made;
  QStringList families;
  for (const std::string& family : font.families) families << QString::fromStdString(family);
  made.setFamilies(families);
  if (font.sansSerif) made.setStyleHint(QFont::SansSerif);
  made.setPixelSize(font.pixelSize);
  if (font.bold) made.setBold(true);
  if (font.underline) made.setUnderline(true);
  return made;
}

}  // namespace ui::native
