#include "platform/dos/stamp.h"

#include <atomic>

namespace dos {
namespace {

constexpr StampTime kFirst{1980, 1, 1, 0, 0, 0};
constexpr StampTime kLast{2107, 12, 31, 23, 59, 58};

std::atomic<std::uint64_t> zoneRequests{0};

}  // namespace

std::uint32_t PackStamp(const StampTime& time) {
  const StampTime& t = time.year < 1980 ? kFirst : time.year > 2107 ? kLast : time;
  const std::uint32_t date = (static_cast<std::uint32_t>(t.year - 1980) << 9) |
                             (static_cast<std::uint32_t>(t.month) << 5) | static_cast<std::uint32_t>(t.day);
  const std::uint32_t clock = (static_cast<std::uint32_t>(t.hour) << 11) |
                              (static_cast<std::uint32_t>(t.minute) << 5) |
                              static_cast<std::uint32_t>(t.second / 2);
  return (date << 16) | clock;
}

StampTime UnpackStamp(std::uint32_t stamp) {
  const std::uint32_t date = stamp >> 16;
  const std::uint32_t clock = stamp & 0xFFFF;
  StampTime time;
  time.year = static_cast<int>(date >> 9) + 1980;
  time.month = static_cast<int>((date >> 5) & 0x0F);
  time.day = static_cast<int>(date & 0x1F);
  time.hour = static_cast<int>(clock >> 11);
  time.minute = static_cast<int>((clock >> 5) & 0x3F);
  time.second = static_cast<int>(clock & 0x1F) * 2;
  return time;
}

void ReadTimeZone() { zoneRequests.fetch_add(1, std::memory_order_relaxed); }

std::uint64_t TimeZoneRequests() { return zoneRequests.load(std::memory_order_relaxed); }

}  // namespace dos
