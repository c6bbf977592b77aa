#include "platform/ui/gauge.h"

#include <QAccessible>
#include <QPainter>
#include <algorithm>

#include "platform/ui/accessibility.h"

namespace ui {

Gauge::Gauge(QWidget* parent) : QWidget(parent) {
  setFocusPolicy(Qt::NoFocus);
  setAttribute(Qt::WA_OpaquePaintEvent);
  InstallAccessibility();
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
  update();
  // Told once per step of the percentage shown, not for every block of a copy.
  if (percentMoved && QAccessible::isActive()) {
    QAccessibleValueChangeEvent event(this, progress_);
    QAccessible::updateAccessibility(&event);
  }
}

std::int64_t Gauge::PercentDone() const {
  const std::int64_t range = std::int64_t{maxValue_} - minValue_;
  if (range == 0) return 0;
  return (std::int64_t{progress_} - minValue_) * 100 / range;
}

void Gauge::SetForeColor(QColor color) {
  if (color == foreColor_) return;
  foreColor_ = color;
  update();
}

void Gauge::SetBackColor(QColor color) {
  if (color == backColor_) return;
  backColor_ = color;
  update();
}

QRect Gauge::BarArea() const { return rect().adjusted(1, 1, -1, -1); }

int Gauge::FilledWidth() const {
  const int width = std::max(BarArea().width(), 0);
  return static_cast<int>(width * std::clamp<std::int64_t>(PercentDone(), 0, 100) / 100);
}

void Gauge::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setPen(Qt::black);
  painter.drawRect(rect().adjusted(0, 0, -1, -1));

  const QRect area = BarArea();
  const QRect filled(area.left(), area.top(), FilledWidth(), area.height());
  const QRect empty(filled.right() + 1, area.top(), area.width() - filled.width(), area.height());
  painter.fillRect(filled, foreColor_);
  painter.fillRect(empty, backColor_);

  // The text reads in the font's colour on the empty part and in the back colour on the bar.
  const QString text = QStringLiteral("%1%").arg(PercentDone());
  painter.setFont(font());
  painter.setClipRect(empty);
  painter.setPen(palette().color(QPalette::WindowText));
  painter.drawText(area, Qt::AlignCenter, text);
  painter.setClipRect(filled);
  painter.setPen(backColor_);
  painter.drawText(area, Qt::AlignCenter, text);
}

}  // namespace ui
