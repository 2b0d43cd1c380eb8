/*
 * Turns the host's date and time into a record of numbers, and moves such records to and from text
 * and a packed 16-bit date. Years count from 1980 throughout, so a two-digit year of 80 or more
 * belongs to the 1900s and a smaller one to the 2000s. The packed form has no room for the time of
 * day, which unpacking sets to zero.
 */
#include "platform/date_time.h"

#include <array>
#include <cstdio>
#include <string_view>

#include "platform/files/dos_path.h"

namespace pelkova {

namespace {

constexpr std::string_view kMonthNames = "JanFebMarAprMayJunJulAugSepOctNovDec";
constexpr size_t kMonthLength = 3;
constexpr uint16_t kDaysField = 31;  // five bits

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The number of one or two digits.
bool ReadSmallNumber(std::string_view text, size_t digits_max, uint16_t& value) {
  // On failure value may already be changed, so it counts only after a true result.
  if (text.empty() || text.size() > digits_max) return false;
  value = 0;
  for (const char c : text) {
    if (!IsDigit(c)) return false;
    value = static_cast<uint16_t>(value * 10 + (c - '0'));
  }
  return true;
}

}  // namespace

DateTimeRecord RecordOf(const DosDateTime& now) {
  DateTimeRecord record;
  record.second = now.second;
  record.minute = now.minute;
  record.hour = now.hour;
  record.day = now.day;
  record.month = now.month;
  const uint16_t y = now.year % 100;
  // 1999 gives 99 and so 19; 2005 gives 5 and so 25.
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
  // The name's place counted from 1: March gives 7, December 34. Month 0 wraps from -2 to 65534,
  // so the one test below turns it away together with month 13, which gives 37.
  const auto start = static_cast<uint16_t>(r.month * 3 - 2);  // 16-bit, as the month test counts it
  if (start > 34) return {};
  const std::string year = long_form ? std::to_string(1980 + r.years) : std::to_string((r.years + 80) % 100);
  return TwoDigits(r.day) + "-" + std::string(kMonthNames.substr(start - 1, 3)) + "-" + year;
}

bool ReadShortDate(std::string_view text, DateTimeRecord& record) {
  const size_t first = text.find('-');
  // A missing first dash is passed on as npos, since npos + 1 would wrap to 0 and search from the
  // start.
  const size_t second = first == std::string_view::npos ? first : text.find('-', first + 1);
  if (second == std::string_view::npos) return false;
  const std::string_view month = text.substr(first + 1, second - first - 1);
  uint16_t day = 0;
  uint16_t year = 0;
  // The day needs exactly two digits and is held to its packed field, not to the length of the
  // month. The year may have one digit, as FormatDate does not pad it.
  if (first != 2 || !ReadSmallNumber(text.substr(0, 2), 2, day) || day > kDaysField ||
      !ReadSmallNumber(text.substr(second + 1), 2, year) || month.size() != kMonthLength) {
    return false;
  }
  for (size_t m = 0; m < kMonthNames.size(); m += kMonthLength) {
    const std::string_view name = kMonthNames.substr(m, kMonthLength);
    if (!EqualIgnoringCase(name, month)) continue;
    // Written only after the whole text has matched, so a failed call leaves the caller's record
    // as it was.
    record = DateTimeRecord{};
    record.day = day;
    record.month = static_cast<uint16_t>(m / kMonthLength + 1);
    record.years = static_cast<uint16_t>((year + 20) % 100);
    return true;
  }
  return false;
}

// The day takes bits 0 to 4, the month 5 to 8 and the years the seven above. Nothing is masked, so
// a larger day would spill into the month.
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
