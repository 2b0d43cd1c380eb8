#include "platform/date_time.h"

#include <array>
#include <cstdio>
#include <string_view>

namespace pelkova {

namespace {

constexpr std::string_view kMonthNames = "JanFebMarAprMayJunJulAugSepOctNovDec";

}  // namespace

DateTimeRecord RecordOf(const DosDateTime& now) {
  DateTimeRecord record;
  record.second = now.second;
  record.minute = now.minute;
  record.hour = now.hour;
  record.day = now.day;
  record.month = now.month;
  const uint16_t y = now.year % 100;
  record.years = y >= 80 ? y - 80 : y + 20;
  return record;
}

std::string TwoDigits(uint16_t value) {
  const uint16_t v = value % 100;
  return {static_cast<char>('0' + v / 10), static_cast<char>('0' + v % 10)};
}

std::string FormatTime(const DateTimeRecord& r) {
  return TwoDigits(r.hour) + ":" + TwoDigits(r.minute) + ":" + TwoDigits(r.second);
}

std::string FormatDate(const DateTimeRecord& r, bool long_form) {
  const auto start = static_cast<uint16_t>(r.month * 3 - 2);  // 16-bit, as the month test counts it
  if (start > 34) return {};
  const std::string year = long_form ? std::to_string(1980 + r.years) : std::to_string((r.years + 80) % 100);
  return TwoDigits(r.day) + "-" + std::string(kMonthNames.substr(start - 1, 3)) + "-" + year;
}

uint16_t PackDate(const DateTimeRecord& r) { return static_cast<uint16_t>(r.day + 32 * r.month + 512 * r.years); }

void UnpackDate(uint16_t date, DateTimeRecord& r) {
  r.second = 0;
  r.minute = 0;
  r.hour = 0;
  r.day = date & 31;
  r.month = (date >> 5) & 15;
  r.years = date >> 9;
}

std::string FileTimeStamp(const DosDateTime& now) {
  std::array<char, 32> stamp;
  std::snprintf(stamp.data(), stamp.size(), "%04u%02u%02u-%02u%02u%02u", unsigned{now.year}, unsigned{now.month},
                unsigned{now.day}, unsigned{now.hour}, unsigned{now.minute}, unsigned{now.second});
  return stamp.data();
}

}  // namespace pelkova
