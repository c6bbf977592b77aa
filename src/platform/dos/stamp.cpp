#include "platform/dos/stamp.h"

#include <array>
#include <atomic>
#include <ctime>

namespace dos {
namespace {

// The files of a tree share few distinct times, and each one's conversion asks the zone's
// rules: the latest conversions each way are remembered until the zone is read again.
std::atomic<unsigned> zoneReadings{0};

template <typename From, typename To>
class Remembered {
 public:
  template <typename Convert>
  To Of(From from, Convert convert) {
    Slot& slot = slots_[static_cast<std::size_t>(from) % slots_.size()];
    const unsigned reading = zoneReadings.load(std::memory_order_relaxed);
    if (!slot.used || slot.reading != reading || slot.from != from) slot = {from, convert(from), reading, true};
    return slot.to;
  }

 private:
  struct Slot {
    From from{};
    To to{};
    unsigned reading = 0;
    bool used = false;
  };
  std::array<Slot, 64> slots_;
};

constexpr std::uint32_t kFirstStamp = (((0u << 9) | (1u << 5) | 1u) << 16);
constexpr std::uint32_t kLastStamp = (((127u << 9) | (12u << 5) | 31u) << 16) | ((23u << 11) | (59u << 5) | 29u);

std::uint32_t Stamp(std::int64_t seconds) {
  const std::time_t time = static_cast<std::time_t>(seconds);
  std::tm local{};
  if (localtime_r(&time, &local) == nullptr) return kFirstStamp;
  const int year = local.tm_year + 1900;
  if (year < 1980) return kFirstStamp;
  if (year > 2107) return kLastStamp;
  const std::uint32_t date = (static_cast<std::uint32_t>(year - 1980) << 9) |
                             (static_cast<std::uint32_t>(local.tm_mon + 1) << 5) |
                             static_cast<std::uint32_t>(local.tm_mday);
  const std::uint32_t clock = (static_cast<std::uint32_t>(local.tm_hour) << 11) |
                              (static_cast<std::uint32_t>(local.tm_min) << 5) |
                              static_cast<std::uint32_t>(local.tm_sec / 2);
  return (date << 16) | clock;
}

std::int64_t UnixTime(std::uint32_t stamp) {
  const std::uint32_t date = stamp >> 16;
  const std::uint32_t clock = stamp & 0xFFFF;
  std::tm local{};
  local.tm_year = static_cast<int>(date >> 9) + 1980 - 1900;
  local.tm_mon = static_cast<int>((date >> 5) & 0x0F) - 1;
  local.tm_mday = static_cast<int>(date & 0x1F);
  local.tm_hour = static_cast<int>(clock >> 11);
  local.tm_min = static_cast<int>((clock >> 5) & 0x3F);
  local.tm_sec = static_cast<int>(clock & 0x1F) * 2;
  // mktime would read the zone again for every stamp; the zone of the last ReadTimeZone
  // gives the offset, taken at the time it names (twice, across a change of offset).
  const std::time_t asUtc = timegm(&local);
  std::time_t time = asUtc;
  for (int pass = 0; pass < 2; ++pass) {
    std::tm there{};
    if (localtime_r(&time, &there) == nullptr) return static_cast<std::int64_t>(asUtc);
    time = asUtc - there.tm_gmtoff;
  }
  return static_cast<std::int64_t>(time);
}

}  // namespace

std::uint32_t StampFromUnixTime(std::int64_t seconds) {
  thread_local Remembered<std::int64_t, std::uint32_t> stamps;
  return stamps.Of(seconds, Stamp);
}

std::int64_t UnixTimeFromStamp(std::uint32_t stamp) {
  thread_local Remembered<std::uint32_t, std::int64_t> times;
  return times.Of(stamp, UnixTime);
}

void ReadTimeZone() {
  tzset();
  zoneReadings.fetch_add(1, std::memory_order_relaxed);
}

}  // namespace dos
