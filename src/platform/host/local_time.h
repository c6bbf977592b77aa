#pragma once

#include <cstdint>

// The host's clock and time zone, as DOS stamps see them: local time.
namespace host {

// The DOS stamp of a host time (seconds since the epoch) in the host's local time; a
// time the host cannot convert gives the first stamp.
std::uint32_t StampOfHostTime(std::int64_t seconds);
// The host time that a stamp names in the host's local time, at the offset in force
// then.
std::int64_t HostTimeOfStamp(std::uint32_t stamp);
// Seconds since the epoch.
std::int64_t NowSeconds();

}  // namespace host
