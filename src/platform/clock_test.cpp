/*
 * Checks the tick arithmetic on a clock moved by hand, and the system clock against the C library.
 * A settable clock starts at zero, so a single Advance gives the exact time under test. The system
 * clock has no fixed answer, so its tests take their bounds from readings around the call or from
 * a short sleep.
 */
#include "platform/clock.h"

#include <gtest/gtest.h>
#include <time.h>

namespace pelkova {
namespace {

constexpr uint64_t kSecond = 1'000'000'000ull;

TEST(ClockTest, TicksCountTheBiosTimerRate) {
  const struct {
    uint64_t nanoseconds;
    uint64_t ticks;
  } cases[] = {
      {0, 0},
      {54'925'000, 0},  // one tick is 65536 / 1193182 s, about 54.9254 ms
      {54'926'000, 1},
      {kSecond, 18},
      {10 * kSecond, 182},
      {3600 * kSecond, 65543},
      {86400 * kSecond, 1573042},
      // Far past the point where nanoseconds times the rate leave 64 bits.
      {400 * 86400 * kSecond, 629217070},
  };
  // A new clock for each case, because Advance adds to the time already there.
  for (const auto& c : cases) {
    SettableClock clock;
    clock.Advance(c.nanoseconds);
    EXPECT_EQ(clock.Ticks(), c.ticks) << c.nanoseconds << " ns";
  }
}

TEST(ClockTest, SettableClockAdvancesAndKeepsTheSetTime) {
  SettableClock clock;
  DosDateTime moment{2005, 7, 14, 23, 59, 58, 99};
  clock.Set(moment);
  clock.Advance(kSecond / 2);
  clock.Advance(kSecond / 2);
  EXPECT_EQ(clock.MonotonicNanoseconds(), kSecond);
  EXPECT_EQ(clock.Ticks(), 18u);
  // Advance moves only the monotonic time, so the second set above is still 58 after a full
  // second.
  DosDateTime now = clock.Now();
  EXPECT_EQ(now.year, 2005);
  EXPECT_EQ(now.month, 7);
  EXPECT_EQ(now.day, 14);
  EXPECT_EQ(now.second, 58);
  EXPECT_EQ(now.hundredths, 99);
}

TEST(ClockTest, SystemClockGivesTheLocalTimeOfDay) {
  timespec before{};
  timespec after{};
  clock_gettime(CLOCK_REALTIME, &before);
  DosDateTime now = SystemClock().Now();
  clock_gettime(CLOCK_REALTIME, &after);

  EXPECT_LT(now.hundredths, 100);
  tm fields{};
  fields.tm_year = now.year - 1900;
  fields.tm_mon = now.month - 1;
  fields.tm_mday = now.day;
  fields.tm_hour = now.hour;
  fields.tm_min = now.minute;
  fields.tm_sec = now.second;
  // A negative value leaves it to mktime to find out whether summer time applies.
  fields.tm_isdst = -1;
  time_t shown = mktime(&fields);
  // The bounds are whole seconds and may be equal, since the three readings often fall in the same
  // second.
  EXPECT_GE(shown, before.tv_sec);
  EXPECT_LE(shown, after.tv_sec);
}

TEST(ClockTest, SystemMonotonicTimeRunsOn) {
  SystemClock clock;
  uint64_t first = clock.MonotonicNanoseconds();
  timespec pause{0, 2'000'000};
  nanosleep(&pause, nullptr);
  uint64_t second = clock.MonotonicNanoseconds();
  ASSERT_LE(first, second);
  EXPECT_GE(second - first, 2'000'000u);
}

}  // namespace
}  // namespace pelkova
