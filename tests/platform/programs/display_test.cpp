/*
 * Checks the exact text of programs::NoDisplayMessage for display names that are null, empty or
 * set.
 */
#include <gtest/gtest.h>

#include "platform/programs/display.h"

namespace {

TEST(NoDisplayMessage, SaysWhatToSetOrWhichDisplayFailed) {
  // Null and empty both count as not set. Once a display is named, the message lists the names
  // given and asks for a running server instead of a setting.
  const struct {
    const char* display;
    const char* wayland;
    const char* says;
  } cases[] = {
      {nullptr, nullptr, "orvcd: no display could be opened: DISPLAY or WAYLAND_DISPLAY must be set\n"},
      {"", "", "orvcd: no display could be opened: DISPLAY or WAYLAND_DISPLAY must be set\n"},
      {":5", nullptr,
       "orvcd: no display could be opened at DISPLAY=:5: DISPLAY or WAYLAND_DISPLAY must name a running display "
       "server\n"},
      {":5", "wayland-1",
       "orvcd: no display could be opened at DISPLAY=:5 WAYLAND_DISPLAY=wayland-1: DISPLAY or WAYLAND_DISPLAY "
       "must "
       "name a running display server\n"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(programs::NoDisplayMessage("orvcd", c.display, c.wayland), c.says);
  }
}

}  // namespace
