#pragma once

#include <cstdint>

namespace dos {

// The fields of a DOS stamp: a local date and time, month and day counted from 1.
struct StampTime {
  int year = 1980;
  int month = 1;
  int day = 1;
  int hour = 0;
  int minute = 0;
  int second = 0;
};

// DOS packed date and time: date in the high word, time in the low word. Seconds round
// down to an even number; times before 1980 pack as 1980-01-01 00:00:00, times after
// 2107 as 2107-12-31 23:59:58.
std::uint32_t PackStamp(const StampTime& time);
StampTime UnpackStamp(std::uint32_t stamp);

// Asks for the host's time zone to be read anew before the next conversion of a host
// time to a stamp or back: a command asks once, so that a file does not pay for it.
void ReadTimeZone();
// How often the zone was asked for; the host seam reads the zone when this has changed.
std::uint64_t TimeZoneRequests();

}  // namespace dos
