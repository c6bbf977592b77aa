#include <ctime>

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

}  // namespace

std::uint32_t StampOfHostTime(std::int64_t seconds) {
  ReadZoneWhenAsked();
  const std::time_t time = static_cast<std::time_t>(seconds);
  std::tm local{};
  if (localtime_r(&time, &local) == nullptr) return dos::PackStamp({});
  return dos::PackStamp(
      {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec});
}

std::int64_t HostTimeOfStamp(std::uint32_t stamp) {
  ReadZoneWhenAsked();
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

std::int64_t NowSeconds() { return static_cast<std::int64_t>(std::time(nullptr)); }

}  // namespace host
