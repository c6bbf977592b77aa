#pragma once

#include <QWidget>

#include "platform/ui/label.h"
#include "platform/ui/qt/widget.h"

namespace ui::native {

// The widget of a Label: paints the caption over what its parent painted and turns a
// press and release of the left button over it into a click.
class LabelWidget : public QWidget, public Widget {
 public:
  LabelWidget(Label& label, QWidget* parent);

  Label& Owned() const { return label_; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  Label& label_;
  bool pressed_ = false;
};

inline LabelWidget* WidgetOf(const Label* label) {
  return static_cast<LabelWidget*>(WidgetOf(static_cast<const ui::Control*>(label)));
}

}  // namespace ui::native
