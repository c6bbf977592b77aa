#include <windows.h>

#include <atomic>
#include <mutex>

#include "platform/dos/stamp.h"
#include "platform/host/local_time.h"

namespace host {
namespace {

constexpr std::int64_t kEpochIn100ns = 116'444'736'000'000'000;  // 1970-01-01 in FILETIME's count
constexpr std::int64_t kSecond = 10'000'000;

// The zone and its rules of summer time, read again when a command asks. The rules in
// force now stand for every year, as Windows' own conversions of file times take them.
const TIME_ZONE_INFORMATION& Zone() {
  static std::mutex lock;
  static TIME_ZONE_INFORMATION zone{};
  static std::atomic<std::uint64_t> read{~std::uint64_t{0}};
  const std::uint64_t asked = dos::TimeZoneRequests();
  if (read.load(std::memory_order_acquire) != asked) {
    const std::lock_guard<std::mutex> held(lock);
    if (GetTimeZoneInformation(&zone) == TIME_ZONE_ID_INVALID) zone = {};
    read.store(asked, std::memory_order_release);
  }
  return zone;
}

FILETIME FileTimeOf(std::int64_t seconds) {
  const auto ticks = static_cast<std::uint64_t>(seconds * kSecond + kEpochIn100ns);
  return {static_cast<DWORD>(ticks), static_cast<DWORD>(ticks >> 32)};
}

// The local time of a UTC time, false outside what the host converts.
bool LocalOf(std::int64_t seconds, SYSTEMTIME& local) {
  // FILETIME starts in 1601; SYSTEMTIME ends in 30827.
  if (seconds < -11'644'473'600 || seconds > 900'000'000'000) return false;
  const FILETIME utcTime = FileTimeOf(seconds);
  SYSTEMTIME utc;
  return FileTimeToSystemTime(&utcTime, &utc) && SystemTimeToTzSpecificLocalTime(&Zone(), &utc, &local);
}

// Days since 1970-01-01 of a date; months past December and days past a month's end run
// on into the next, as timegm counts them.
std::int64_t DaysFrom1970(std::int64_t year, std::int64_t month, std::int64_t day) {
  const std::int64_t months = month - 1;
  const std::int64_t years = months >= 0 ? months / 12 : (months - 11) / 12;
  year += years;
  month = months - years * 12 + 1;
  if (month <= 2) --year;
  const std::int64_t era = (year >= 0 ? year : year - 399) / 400;
  const std::int64_t yearOfEra = year - era * 400;
  const std::int64_t dayOfYear = (153 * (month > 2 ? month - 3 : month + 9) + 2) / 5 + day - 1;
  const std::int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
  return era * 146'097 + dayOfEra - 719'468;
}

// Seconds that local time runs ahead of UTC at a UTC time.
std::int64_t OffsetAt(std::int64_t seconds) {
  SYSTEMTIME local;
  if (!LocalOf(seconds, local)) return 0;
  const std::int64_t asUtc = DaysFrom1970(local.wYear, local.wMonth, local.wDay) * 86'400 + local.wHour * 3'600 +
                             local.wMinute * 60 + std::int64_t{local.wSecond};
  return asUtc - seconds;
}

}  // namespace

std::uint32_t StampOfHostTime(std::int64_t seconds) {
  SYSTEMTIME local;
  if (!LocalOf(seconds, local)) return dos::PackStamp(seconds < 0 ? dos::StampTime{} : dos::StampTime{9999});
  return dos::PackStamp({local.wYear, local.wMonth, local.wDay, local.wHour, local.wMinute, local.wSecond});
}

std::int64_t HostTimeOfStamp(std::uint32_t stamp) {
  const dos::StampTime f = dos::UnpackStamp(stamp);
  const std::int64_t asUtc =
      DaysFrom1970(f.year, f.month, f.day) * 86'400 + f.hour * 3'600 + f.minute * 60 + std::int64_t{f.second};
  // The offset is taken at the time the stamp names (twice, across a change of offset).
  std::int64_t time = asUtc;
  for (int pass = 0; pass < 2; ++pass) time = asUtc - OffsetAt(time);
  return time;
}

std::int64_t NowSeconds() {
  FILETIME now;
  GetSystemTimeAsFileTime(&now);
  const auto ticks = static_cast<std::int64_t>((std::uint64_t{now.dwHighDateTime} << 32) | now.dwLowDateTime);
  return (ticks - kEpochIn100ns) / kSecond;
}

}  // namespace host
