/*
 * Pairs a DriveComboBox with the QComboBox that displays it.
 */
#pragma once

#include <QComboBox>

#include "platform/ui/drive_combo_box.h"
#include "platform/ui/qt/widget.h"

namespace ui::native {

// The widget of a DriveComboBox.
class DriveComboBoxWidget : public QComboBox, public Widget {
 public:
  // QComboBox is the first base, so it is already built when Widget receives the object.
  DriveComboBoxWidget(DriveComboBox& box, QWidget* parent) : QComboBox(parent), Widget(box, *this) {}
};

inline DriveComboBoxWidget* WidgetOf(const DriveComboBox* box) {
  return static_cast<DriveComboBoxWidget*>(WidgetOf(static_cast<const Control*>(box)));
}

}  // namespace ui::native
