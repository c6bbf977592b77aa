/*
 * Checks which values a gauge accepts, the percentage it derives from them, when it repaints and
 * what it draws. A table of cases sets up a range and a starting progress, applies one change and
 * then compares progress, percentage and repainting. Progress outside the range is ignored, while
 * a new maximum never alters the progress already stored. The drawing tests grab the widget into
 * an image and look at single pixels or count dark and light ones.
 */
#include "platform/ui/gauge.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <climits>
#include <functional>
#include <string>
#include <vector>

#include "support/bare_window.h"
#include "support/paint_counter.h"
#include "support/widgets.h"

namespace {

using ui::native::WidgetOf;

struct GaugeCase {
  std::string name;
  std::int32_t minValue;
  std::int32_t maxValue;
  std::int32_t start;  // Progress before the change
  std::function<void(ui::Gauge&)> change;
  std::int32_t progress;  // after the change
  std::int64_t percent;
  bool repainted;
};
// GoogleTest finds this overload by argument lookup and prints the case's name, where it would
// otherwise dump the bytes of the struct.
void PrintTo(const GaugeCase& c, std::ostream* out) { *out << c.name; }

class GaugeRules : public testing::TestWithParam<GaugeCase> {};

TEST_P(GaugeRules, ChangeGivesProgressPercentAndRepaint) {
  const GaugeCase& c = GetParam();
  test::BareWindow window;
  window.widget().resize(300, 60);
  ui::Gauge gauge(&window);
  gauge.SetBounds(8, 30, 239, 22);
  gauge.SetMinValue(c.minValue);
  gauge.SetMaxValue(c.maxValue);
  // The limits have to be set first, because a progress outside the current range is ignored. The
  // assertion below stops a case whose start was refused.
  gauge.SetProgress(c.start);
  ASSERT_EQ(gauge.Progress(), c.start);
  window.widget().show();
  // Lets the first paint after showing happen before the counter is attached, so that it counts
  // the change alone.
  QApplication::processEvents();
  test::PaintCounter counter(WidgetOf(&gauge));

  c.change(gauge);
  QApplication::processEvents();

  EXPECT_EQ(gauge.Progress(), c.progress);
  EXPECT_EQ(gauge.PercentDone(), c.percent);
  EXPECT_EQ(counter.paints > 0, c.repainted);
}

auto SetProgress(std::int32_t value) {
  // Captures the value by copy, since the lambda is stored in the table and runs long after this
  // function has returned.
  return [value](ui::Gauge& gauge) { gauge.SetProgress(value); };
}
auto SetMax(std::int32_t value) {
  return [value](ui::Gauge& gauge) { gauge.SetMaxValue(value); };
}

// The percentage is (progress - minimum) * 100 / (maximum - minimum), truncated: 4096 of 5000 is
// 81.92 and gives 81, and 150 in 100..300 gives 25. Progress left above a lowered maximum gives
// more than 100, as 80 of 50 is 160, and an empty range gives 0. A repaint depends on the
// percentage: 2048 of 1,000,000 is stored but still shows 0. The last case spans 4,294,967,295,
// which needs 64-bit arithmetic.
INSTANTIATE_TEST_SUITE_P(
    Table, GaugeRules,
    testing::Values(
        GaugeCase{"ValueInRange", 0, 100, 0, SetProgress(42), 42, 42, true},
        GaugeCase{"EqualValueIgnored", 0, 100, 50, SetProgress(50), 50, 50, false},
        GaugeCase{"StepTooSmallToShowStoredWithoutRepaint", 0, 1'000'000, 0, SetProgress(2048), 2048, 0, false},
        GaugeCase{"EmptyRangeRefusesPositive", 0, 0, 0, SetProgress(2048), 0, 0, false},
        GaugeCase{"BelowMinimumIgnored", 0, 100, 10, SetProgress(-1), 10, 10, false},
        GaugeCase{"ExactlyMaximumAccepted", 0, 6000, 4096, SetProgress(6000), 6000, 100, true},
        GaugeCase{"OneBlockBeyondMaximumIgnored", 0, 5000, 4096, SetProgress(4096 + 2048), 4096, 81, false},
        GaugeCase{"NewMaximumBelowProgressKeepsIt", 0, 100, 80, SetMax(50), 80, 160, true},
        GaugeCase{"SameMaximumNoRepaint", 0, 100, 80, SetMax(100), 80, 80, false},
        GaugeCase{"MaximumZeroAfterProgress", 0, 100, 80, SetMax(0), 80, 0, true},
        GaugeCase{"PercentTruncated", 0, 3, 0, SetProgress(2), 2, 66, true},
        GaugeCase{"NonZeroMinimum", 100, 300, 100, SetProgress(150), 150, 25, true},
        GaugeCase{"FullThirtyTwoBitRange", INT32_MIN, INT32_MAX, 0, SetProgress(INT32_MAX), INT32_MAX, 100,
                  true}),
    [](const testing::TestParamInfo<GaugeCase>& info) { return info.param.name; });

TEST(Gauge, DefaultsAreZeroToHundredOnWhite) {
  test::BareWindow window;
  ui::Gauge gauge(&window);
  EXPECT_EQ(gauge.MinValue(), 0);
  EXPECT_EQ(gauge.MaxValue(), 100);
  EXPECT_EQ(gauge.Progress(), 0);
  EXPECT_EQ(gauge.BackColor(), ui::clWhite);
}

TEST(Gauge, AfterMaximumBelowProgressOnlyValuesInTheNewRangeAreTaken) {
  test::BareWindow window;
  ui::Gauge gauge(&window);
  gauge.SetProgress(80);
  gauge.SetMaxValue(50);
  // 70 is below the stored 80 but above the new maximum of 50, so it is refused; 40 lies in the
  // range and is taken.
  gauge.SetProgress(70);
  EXPECT_EQ(gauge.Progress(), 80);
  gauge.SetProgress(40);
  EXPECT_EQ(gauge.Progress(), 40);
}

TEST(Gauge, DrawsRedBarOnWhiteInProportionWithABorderAndText) {
  test::BareWindow window;
  ui::Gauge gauge(&window);
  gauge.SetBounds(0, 0, 239, 22);
  gauge.SetForeColor(ui::clRed);
  gauge.SetProgress(25);
  const QImage image = WidgetOf(&gauge)->grab().toImage();

  EXPECT_EQ(image.pixelColor(0, 0), QColor(Qt::black));
  EXPECT_EQ(image.pixelColor(238, 21), QColor(Qt::black));
  // 25 % of the 237 inner pixels: columns 1..59 red, white from 60 on.
  EXPECT_EQ(image.pixelColor(1, 2), QColor(Qt::red));
  EXPECT_EQ(image.pixelColor(59, 2), QColor(Qt::red));
  EXPECT_EQ(image.pixelColor(60, 2), QColor(Qt::white));
  EXPECT_EQ(image.pixelColor(237, 2), QColor(Qt::white));
  // The "25%" in the middle puts dark pixels on the white part.
  int dark = 0;
  // The patch lies around the middle and well past the bar's end at column 59, so dark pixels here
  // come from the text.
  for (int x = 100; x < 140; ++x) {
    for (int y = 4; y < 18; ++y) dark += image.pixelColor(x, y).lightness() < 128 ? 1 : 0;
  }
  EXPECT_GT(dark, 10);
}

TEST(Gauge, TextFollowsTheBarAcrossTheMiddle) {
  test::BareWindow window;
  ui::Gauge gauge(&window);
  gauge.SetBounds(0, 0, 239, 22);
  gauge.SetForeColor(ui::clRed);
  gauge.SetProgress(100);
  const QImage image = WidgetOf(&gauge)->grab().toImage();
  // On a full bar the text is drawn in the back colour: no dark pixels anywhere inside.
  int dark = 0;
  int light = 0;
  // The loops leave out the outermost pixels, where the black border would count as dark.
  for (int x = 1; x < 238; ++x) {
    for (int y = 1; y < 21; ++y) {
      const QColor pixel = image.pixelColor(x, y);
      dark += pixel.lightness() < 60 ? 1 : 0;
      // Pure red has no green, so a high green value marks the white text; its lightness of about
      // half the scale also keeps it out of the dark count.
      light += pixel.green() > 200 ? 1 : 0;
    }
  }
  EXPECT_EQ(dark, 0);
  EXPECT_GT(light, 10);
}

}  // namespace
