/*
 * Keeps a progress value between two limits and turns it into a whole percentage, then into the
 * pixels of bar to fill.
 */
#include "platform/ui/gauge.h"

#include <algorithm>

#include "windowless_ui/native.h"

namespace ui {

Gauge::Gauge(Control* parent) : Control(parent, new native::Widget(*this, parent)) {}

void Gauge::SetMinValue(std::int32_t value) { minValue_ = value; }

void Gauge::SetMaxValue(std::int32_t value) { maxValue_ = value; }

void Gauge::SetProgress(std::int32_t value) {
  // A value outside the limits leaves the old progress, so set the limits first.
  if (value < minValue_ || value > maxValue_) return;
  progress_ = value;
}

std::int64_t Gauge::PercentDone() const {
  // Widened before subtracting, since the limits' difference can exceed 32 bits.
  const std::int64_t range = std::int64_t{maxValue_} - minValue_;
  if (range == 0) return 0;
  return (std::int64_t{progress_} - minValue_) * 100 / range;
}

void Gauge::SetForeColor(Color color) { foreColor_ = color; }

void Gauge::SetBackColor(Color color) { backColor_ = color; }

// Inside the single-line border.
int Gauge::FilledWidth() const {
  // Width 102 at 25 percent gives 100 * 25 / 100 = 25.
  const int width = std::max(Width() - 2, 0);
  return static_cast<int>(width * std::clamp<std::int64_t>(PercentDone(), 0, 100) / 100);
}

}  // namespace ui
