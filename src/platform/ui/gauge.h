#pragma once

#include <cstdint>

#include "platform/ui/color.h"
#include "platform/ui/control.h"

namespace ui {

// A horizontal bar gauge (TGauge) with a single-line border and the percentage done as
// text. Values outside MinValue..MaxValue are refused, not clamped. A change repaints
// only when the bar or the text it shows changes: a copy sets Progress for every block.
class Gauge : public Control {
 public:
  explicit Gauge(Control* parent);

  std::int32_t MinValue() const { return minValue_; }
  std::int32_t MaxValue() const { return maxValue_; }
  std::int32_t Progress() const { return progress_; }
  // Both store the value as given; Progress keeps its own even when it is then outside.
  void SetMinValue(std::int32_t value);
  void SetMaxValue(std::int32_t value);
  // A value equal to the present one, or outside the range, is ignored.
  void SetProgress(std::int32_t value);

  // (Progress - MinValue) * 100 / (MaxValue - MinValue), truncated; 0 for an empty range.
  std::int64_t PercentDone() const;
  // The width of the bar inside the border that the percentage fills.
  int FilledWidth() const;

  Color ForeColor() const { return foreColor_; }
  Color BackColor() const { return backColor_; }
  void SetForeColor(Color color);
  void SetBackColor(Color color);

 private:
  struct Look {
    std::int64_t percent;
    int filledWidth;
    bool operator==(const Look&) const = default;
  };
  Look Shown() const;
  void RepaintIfChanged(const Look& before);
  void Repaint(bool percentMoved);

  std::int32_t minValue_ = 0;
  std::int32_t maxValue_ = 100;
  std::int32_t progress_ = 0;
  Color foreColor_ = clBlack;
  Color backColor_ = clWhite;
};

}  // namespace ui
