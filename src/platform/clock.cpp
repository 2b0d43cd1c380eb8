/*
 * Reads the host's clocks: the real-time clock as local date and time, and the monotonic clock,
 * which setting the date does not move.
 */
#include "platform/clock.h"

#include <time.h>

#include <algorithm>

namespace pelkova {

DosDateTime SystemClock::Now() const {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  tm local{};
  // If the time cannot be broken down, the caller gets the record's defaults, midnight on 1
  // January 1980.
  if (localtime_r(&now.tv_sec, &local) == nullptr) return DosDateTime{};
  DosDateTime result;
  result.year = static_cast<uint16_t>(local.tm_year + 1900);
  result.month = static_cast<uint8_t>(local.tm_mon + 1);
  result.day = static_cast<uint8_t>(local.tm_mday);
  result.hour = static_cast<uint8_t>(local.tm_hour);
  result.minute = static_cast<uint8_t>(local.tm_min);
  result.second = static_cast<uint8_t>(std::min(local.tm_sec, 59));  // DOS knows no leap second
  // Whole hundredths, rounded down: 999,999,999 ns gives 99, so the field stays below 100.
  result.hundredths = static_cast<uint8_t>(now.tv_nsec / 10'000'000);
  return result;
}

uint64_t SystemClock::MonotonicNanoseconds() const {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<uint64_t>(now.tv_sec) * 1'000'000'000ull + static_cast<uint64_t>(now.tv_nsec);
}

}  // namespace pelkova
