#pragma once

#include <QRect>
#include <QWidget>

#include "platform/ui/gauge.h"
#include "platform/ui/qt/widget.h"

namespace ui::native {

// The widget of a Gauge: the border, the bar and the percentage.
class GaugeWidget : public QWidget, public Widget {
 public:
  GaugeWidget(Gauge& gauge, QWidget* parent);

  Gauge& Owned() const { return gauge_; }
  // Inside the border.
  QRect BarArea() const { return rect().adjusted(1, 1, -1, -1); }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  Gauge& gauge_;
};

inline GaugeWidget* WidgetOf(const Gauge* gauge) {
  return static_cast<GaugeWidget*>(WidgetOf(static_cast<const Control*>(gauge)));
}

}  // namespace ui::native
