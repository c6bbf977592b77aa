/*
 * Checks how host times are packed into 32-bit DOS stamps and back, which time zone the conversion
 * uses, and how a file's stamp is read and set through an open file. The zone is state shared by
 * all conversions and changes only when dos::ReadTimeZone is called. A test that sets TZ must
 * therefore call it after each change, and once more when its own value is gone.
 */
#include <gtest/gtest.h>

#include <ctime>

#include "platform/dos/dos_error.h"
#include "platform/dos/file.h"
#include "platform/dos/stamp.h"
#include "platform/host/local_time.h"
#include "support/environment.h"
#include "support/temp_drives.h"

namespace {

using test::LocalTime;

// Packs a stamp from its parts without checking ranges, as the expected value for the tests. For
// 1995-06-15 13:45:30 the date word is 15 << 9 | 6 << 5 | 15 = 7887 and the time word 13 << 11 |
// 45 << 5 | 15 = 28079.
constexpr std::uint32_t Stamp(int year, int month, int day, int hour, int minute, int second) {
  return (static_cast<std::uint32_t>((year - 1980) << 9 | month << 5 | day) << 16) |
         static_cast<std::uint32_t>(hour << 11 | minute << 5 | second / 2);
}

TEST(Stamp, LocalTimeInTwoSecondSteps) {
  // Seven bits for the year reach from 1980 to 2107. Earlier times, negative ones included, become
  // the first stamp and later ones the last, instead of wrapping round.
  const struct {
    std::int64_t time;
    std::uint32_t stamp;
  } cases[] = {
      {LocalTime(1995, 6, 15, 13, 45, 31), Stamp(1995, 6, 15, 13, 45, 30)},
      {LocalTime(1980, 1, 1, 0, 0, 0), Stamp(1980, 1, 1, 0, 0, 0)},
      {LocalTime(1979, 12, 31, 23, 59, 59), Stamp(1980, 1, 1, 0, 0, 0)},
      {0, Stamp(1980, 1, 1, 0, 0, 0)},
      {-86400 * 365LL, Stamp(1980, 1, 1, 0, 0, 0)},
      {LocalTime(2107, 12, 31, 23, 59, 59), Stamp(2107, 12, 31, 23, 59, 58)},
      {LocalTime(2108, 1, 1, 0, 0, 0), Stamp(2107, 12, 31, 23, 59, 58)},
      {LocalTime(2200, 7, 4, 12, 0, 0), Stamp(2107, 12, 31, 23, 59, 58)},
  };
  for (const auto& c : cases) EXPECT_EQ(host::StampOfHostTime(c.time), c.stamp) << c.time;
  EXPECT_EQ(host::HostTimeOfStamp(Stamp(1995, 6, 15, 13, 45, 30)), LocalTime(1995, 6, 15, 13, 45, 30));
}

// A command asks for the host's zone once; a zone changed before it asks is the one it
// converts with, both ways.
TEST(Stamp, ZoneReadWhenACommandAsks) {
#ifdef _WIN32
  GTEST_SKIP() << "a Windows process takes its zone from the system's setting, not from TZ";
#endif
  constexpr std::int64_t kNoon = 946'728'000;  // 2000-01-01 12:00:00 UTC
  {
    const test::EnvironmentVariable utc("TZ", "UTC0");
    dos::ReadTimeZone();
    EXPECT_EQ(host::StampOfHostTime(kNoon), Stamp(2000, 1, 1, 12, 0, 0));
    // In a TZ text the offset is what local time needs to reach UTC, so XST-5 lies 5 hours east
    // and noon UTC is 17:00 there.
    const test::EnvironmentVariable east("TZ", "XST-5");
    dos::ReadTimeZone();
    EXPECT_EQ(host::StampOfHostTime(kNoon), Stamp(2000, 1, 1, 17, 0, 0));
    EXPECT_EQ(host::HostTimeOfStamp(Stamp(2000, 1, 1, 17, 0, 0)), kNoon);
  }
  // The TZ values end with the block above, so this call must come after it to give later tests
  // their usual zone.
  dos::ReadTimeZone();
}

// What a conversion remembers belongs to the zone it was made in.
TEST(Stamp, ANewZoneConvertsAnew) {
#ifdef _WIN32
  GTEST_SKIP() << "a Windows process takes its zone from the system's setting, not from TZ";
#endif
  const std::int64_t noon = 946728000;  // 2000-01-01 12:00:00 UTC
  std::uint32_t stamps[2] = {};
  std::int64_t times[2] = {};
  {
    // Both rounds convert the same two values, so a result remembered from UTC would show in the
    // second. EST5 lies 5 hours west: noon UTC is 7:00 there, and noon there comes 5 * 3600
    // seconds later than noon UTC.
    for (int zone = 0; zone < 2; ++zone) {
      const test::EnvironmentVariable tz("TZ", zone == 0 ? "UTC0" : "EST5");
      dos::ReadTimeZone();
      stamps[zone] = host::StampOfHostTime(noon);
      times[zone] = host::HostTimeOfStamp(Stamp(2000, 1, 1, 12, 0, 0));
    }
  }
  dos::ReadTimeZone();
  EXPECT_EQ(stamps[0], Stamp(2000, 1, 1, 12, 0, 0));
  EXPECT_EQ(stamps[1], Stamp(2000, 1, 1, 7, 0, 0));
  EXPECT_EQ(times[0], noon);
  EXPECT_EQ(times[1], noon + std::int64_t{5} * 3600);
}

class FileStampTest : public testing::Test {
 protected:
  void SetUp() override {
    drives.Map('C');
    drives.Map('D', true);
    source = drives.Write('C', "SOURCE.TXT", "data");
    target = drives.Write('C', "TARGET.TXT", "data");
    // The odd second cannot be stored in a stamp, so 7:06:05 is read back as 7:06:04.
    test::SetHostTime(source, 2001, 9, 8, 7, 6, 5);
  }
  test::TempDrives drives;
  std::filesystem::path source;
  std::filesystem::path target;
};

TEST_F(FileStampTest, ReadThroughOneHandleWrittenThroughAnother) {
  dos::File in("C:\\SOURCE.TXT");
  ASSERT_EQ(in.Reset(dos::FileMode::ReadOnly, 1), 0);
  std::uint32_t stamp = 0;
  ASSERT_EQ(dos::GetFTime(in, stamp), 0);
  EXPECT_EQ(stamp, Stamp(2001, 9, 8, 7, 6, 4));

  const test::HostTimes before = test::TimesOf(target);
  dos::File out("C:\\TARGET.TXT");
  ASSERT_EQ(out.Reset(dos::FileMode::ReadWrite, 128), 0);
  ASSERT_EQ(dos::SetFTime(out, stamp), 0);
  ASSERT_EQ(out.Close(), 0);
  // The times are taken after Close, so the stamp must also survive the closing of the file.
  const test::HostTimes after = test::TimesOf(target);
  EXPECT_EQ(after.modified, LocalTime(2001, 9, 8, 7, 6, 4));
  EXPECT_EQ(after.accessed, before.accessed) << "the access time stays";
}

TEST_F(FileStampTest, RefusedHandlesAndDrives) {
  dos::File closed("C:\\SOURCE.TXT");
  std::uint32_t stamp = 12345;
  // A file that was never opened gives kInvalidHandle here, unlike BlockCopy, which answers
  // kFileNotOpen.
  EXPECT_EQ(dos::GetFTime(closed, stamp), dos::kInvalidHandle);
  EXPECT_EQ(dos::SetFTime(closed, Stamp(2001, 1, 1, 0, 0, 0)), dos::kInvalidHandle);

  drives.Write('D', "CD.TXT", "x");
  dos::File cd("D:\\CD.TXT");
  ASSERT_EQ(cd.Reset(dos::FileMode::ReadOnly, 1), 0);
  EXPECT_EQ(dos::SetFTime(cd, Stamp(2001, 1, 1, 0, 0, 0)), dos::kAccessDenied);
}

}  // namespace
