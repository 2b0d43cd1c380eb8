#pragma once
// The program's dates and times: a record of six numbers, and the small
// formatting and packing routines the screens, the radio image and the
// report share.

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/clock.h"

namespace pelkova {

struct DateTimeRecord {
  uint16_t second = 0;
  uint16_t minute = 0;
  uint16_t hour = 0;
  uint16_t day = 0;
  uint16_t month = 0;
  uint16_t years = 0;  // since 1980
};

// A host date and time as a record; 1980 to 2079 map to years 0 to 99.
DateTimeRecord RecordOf(const DosDateTime& now);

std::string TwoDigits(uint16_t value);
std::string FormatTime(const DateTimeRecord& record);
// "DD-Mon-YYYY", or "DD-Mon-Y" with the year short; empty for a month outside 1 to 12.
std::string FormatDate(const DateTimeRecord& record, bool long_form);
// The day, month and years of a date that FormatDate wrote short; false for
// any other text. The short year stands for 1980 to 2079.
bool ReadShortDate(std::string_view text, DateTimeRecord& record);
uint16_t PackDate(const DateTimeRecord& record);
// "YYYYMMDD-HHMMSS": the time a file was made, in its name, so that names sort by it.
std::string FileTimeStamp(const DosDateTime& now);
void UnpackDate(uint16_t date, DateTimeRecord& record);

}  // namespace pelkova
