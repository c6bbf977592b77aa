#include "platform/ui/gauge.h"

#include <QAccessible>
#include <QPainter>
#include <algorithm>

#include "platform/ui/qt/accessibility.h"
#include "platform/ui/qt/gauge_widget.h"

namespace ui {

Gauge::Gauge(Control* parent) : Control(parent, new native::GaugeWidget(*this, native::WidgetOf(parent))) {
  native::InstallAccessibility();
}

void Gauge::SetMinValue(std::int32_t value) {
  const Look before = Shown();
  minValue_ = value;
  RepaintIfChanged(before);
}

void Gauge::SetMaxValue(std::int32_t value) {
  const Look before = Shown();
  maxValue_ = value;
  RepaintIfChanged(before);
}

// Called for every block of a copy: with the range and the width as they are, what the
// gauge shows moves with the percentage alone.
void Gauge::SetProgress(std::int32_t value) {
  if (value < minValue_ || value > maxValue_) return;
  const std::int64_t before = PercentDone();
  progress_ = value;
  if (PercentDone() != before) Repaint(true);
}

Gauge::Look Gauge::Shown() const { return {PercentDone(), FilledWidth()}; }

void Gauge::RepaintIfChanged(const Look& before) {
  const Look now = Shown();
  if (now != before) Repaint(now.percent != before.percent);
}

void Gauge::Repaint(bool percentMoved) {
  QWidget* widget = native::WidgetOf(this);
  widget->update();
  // Told once per step of the percentage shown, not for every block of a copy.
  if (percentMoved && QAccessible::isActive()) {
    QAccessibleValueChangeEvent event(widget, progress_);
    QAccessible::updateAccessibility(&event);
  }
}

std::int64_t Gauge::PercentDone() const {
  // Widened before subtracting, because the distance between two 32-bit limits can exceed 32 bits.
  // From 0 to 3 with progress 2 the result is 200 / 3 = 66.
  const std::int64_t range = std::int64_t{maxValue_} - minValue_;
  if (range == 0) return 0;
  return (std::int64_t{progress_} - minValue_) * 100 / range;
}

void Gauge::SetForeColor(Color color) {
  if (color == foreColor_) return;
  foreColor_ = color;
  native::WidgetOf(this)->update();
}

void Gauge::SetBackColor(Color color) {
  if (color == backColor_) return;
  backColor_ = color;
  native::WidgetOf(this)->update();
}

int Gauge::FilledWidth() const {
  const int width = std::max(native::WidgetOf(this)->BarArea().width(), 0);
  return static_cast<int>(width * std::clamp<std::int64_t>(PercentDone(), 0, 100) / 100);
}

namespace native {

GaugeWidget::GaugeWidget(Gauge& gauge, QWidget* parent) : QWidget(parent), Widget(gauge, *this), gauge_(gauge) {
  setFocusPolicy(Qt::NoFocus);
  setAttribute(Qt::WA_OpaquePaintEvent);
}

void GaugeWidget::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setPen(Qt::black);
  painter.drawRect(rect().adjusted(0, 0, -1, -1));

  const QRect area = BarArea();
  const QRect filled(area.left(), area.top(), gauge_.FilledWidth(), area.height());
  const QRect empty(filled.right() + 1, area.top(), area.width() - filled.width(), area.height());
  const QColor back = ToQColor(gauge_.BackColor());
  painter.fillRect(filled, ToQColor(gauge_.ForeColor()));
  painter.fillRect(empty, back);

  // The text reads in the font's colour on the empty part and in the back colour on the bar.
  const QString text = QStringLiteral("%1%").arg(gauge_.PercentDone());
  painter.setFont(font());
  painter.setClipRect(empty);
  painter.setPen(palette().color(QPalette::WindowText));
  painter.drawText(area, Qt::AlignCenter, text);
  painter.setClipRect(filled);
  painter.setPen(back);
  painter.drawText(area, Qt::AlignCenter, text);
}

}  // namespace native
}  // namespace ui
