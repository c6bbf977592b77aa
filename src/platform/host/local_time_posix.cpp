#include <ctime>

#include <array>
#include <atomic>

#include "platform/dos/stamp.h"
#include "platform/host/local_time.h"

namespace host {
namespace {

std::atomic<std::uint64_t> zoneRead{0};

// tzset reads /etc/localtime again; localtime_r alone keeps the zone it first read.
void ReadZoneWhenAsked() {
  const std::uint64_t asked = dos::TimeZoneRequests();
  if (zoneRead.exchange(asked, std::memory_order_relaxed) != asked) tzset();
}

// The files of a tree share few distinct times, and each one's conversion asks the zone's
// rules: the latest conversions each way are remembered until the zone is read again.
template <typename From, typename To>
class Remembered {
 public:
  template <typename Convert>
  To Of(From from, Convert convert) {
    ReadZoneWhenAsked();
    Slot& slot = slots_[static_cast<std::size_t>(from) % slots_.size()];
    const std::uint64_t reading = zoneRead.load(std::memory_order_relaxed);
    if (!slot.used || slot.reading != reading || slot.from != from) slot = {from, convert(from), reading, true};
    return slot.to;
  }

 private:
  struct Slot {
    From from{};
    To to{};
    std::uint64_t reading = 0;
    bool used = false;
  };
  std::array<Slot, 64> slots_;
};

std::uint32_t Stamp(std::int64_t seconds) {
  const std::time_t time = static_cast<std::time_t>(seconds);
  std::tm local{};
  if (localtime_r(&time, &local) == nullptr) return dos::PackStamp({});
  return dos::PackStamp(
      {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec});
}

std::int64_t HostTime(std::uint32_t stamp) {
  const dos::StampTime fields = dos::UnpackStamp(stamp);
  std::tm local{};
  local.tm_year = fields.year - 1900;
  local.tm_mon = fields.month - 1;
  local.tm_mday = fields.day;
  local.tm_hour = fields.hour;
  local.tm_min = fields.minute;
  local.tm_sec = fields.second;
  // mktime would read the zone again for every stamp; the offset is taken at the time it
  // names (twice, across a change of offset).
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

std::uint32_t StampOfHostTime(std::int64_t seconds) {
  thread_local Remembered<std::int64_t, std::uint32_t> stamps;
  return stamps.Of(seconds, Stamp);
}

std::int64_t HostTimeOfStamp(std::uint32_t stamp) {
  thread_local Remembered<std::uint32_t, std::int64_t> times;
  return times.Of(stamp, HostTime);
}

std::int64_t NowSeconds() { return static_cast<std::int64_t>(std::time(nullptr)); }

}  // namespace host
