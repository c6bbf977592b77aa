#pragma once

#include <cstdint>

namespace dos {

// DOS packed date and time in local time: date in the high word, time in the low word.
// Seconds round down to an even number; times before 1980 read as 1980-01-01 00:00:00,
// times after 2107 as 2107-12-31 23:59:58.
std::uint32_t StampFromUnixTime(std::int64_t seconds);
std::int64_t UnixTimeFromStamp(std::uint32_t stamp);
// The conversions use the time zone as it was when this was last called (or at the
// first conversion): a command reads it once.
void ReadTimeZone();

}  // namespace dos
