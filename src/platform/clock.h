#pragma once
// The host in place of the DOS date and time services and the BIOS tick counter.

#include <cstdint>

namespace pelkova {

struct DosDateTime {
  uint16_t year = 1980;
  uint8_t month = 1;
  uint8_t day = 1;
  uint8_t hour = 0;
  uint8_t minute = 0;
  uint8_t second = 0;
  uint8_t hundredths = 0;
};

// The BIOS timer runs at 1193182 / 65536 Hz, about 18.2 ticks a second.
inline constexpr uint64_t kTimerInputHz = 1193182;
inline constexpr uint64_t kTimerDivisor = 65536;

class Clock {
 public:
  virtual ~Clock() = default;
  // Local date and time of day.
  virtual DosDateTime Now() const = 0;
  // A steady time base that never goes back.
  virtual uint64_t MonotonicNanoseconds() const = 0;

  // The tick count the radio link times itself by.
  uint64_t Ticks() const {
    return static_cast<uint64_t>(static_cast<unsigned __int128>(MonotonicNanoseconds()) * kTimerInputHz /
                                 (kTimerDivisor * 1000000000ull));
  }
};

class SystemClock final : public Clock {
 public:
  DosDateTime Now() const override;
  uint64_t MonotonicNanoseconds() const override;
};

// For tests: time stands still until it is set or advanced.
class SettableClock final : public Clock {
 public:
  DosDateTime Now() const override { return now_; }
  uint64_t MonotonicNanoseconds() const override { return monotonic_ns_; }
  void Set(const DosDateTime& now) { now_ = now; }
  void Advance(uint64_t nanoseconds) { monotonic_ns_ += nanoseconds; }

 private:
  DosDateTime now_{};
  uint64_t monotonic_ns_ = 0;
};

}  // namespace pelkova
