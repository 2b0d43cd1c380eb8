/*
 * Checks the date conversions against tables of worked cases, and the packed date against each
 * 16-bit value. The cases sit at the edges: months just outside the year, the turn of the century,
 * and the last year before the count starts again at 0.
 */
#include "platform/date_time.h"

#include <gtest/gtest.h>

namespace pelkova {
namespace {

// The third argument counts from 1980 and is not a calendar year: 25 stands for 2005.
DateTimeRecord Date(uint16_t day, uint16_t month, uint16_t years) {
  DateTimeRecord r;
  r.day = day;
  r.month = month;
  r.years = years;
  return r;
}

TEST(DateTimeTest, FormatDateInBothForms) {
  struct Case {
    DateTimeRecord record;
    const char* long_form;
    const char* short_form;
  };
  const Case cases[] = {
      {Date(5, 1, 25), "05-Jan-2005", "05-Jan-5"},
      {Date(31, 12, 19), "31-Dec-1999", "31-Dec-99"},
      {Date(1, 7, 0), "01-Jul-1980", "01-Jul-80"},
      {Date(9, 3, 46), "09-Mar-2026", "09-Mar-26"},
      {Date(1, 0, 10), "", ""},
      {Date(1, 13, 10), "", ""},
      {Date(1, 15, 10), "", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FormatDate(c.record, true), c.long_form);
    EXPECT_EQ(FormatDate(c.record, false), c.short_form);
  }
}

TEST(DateTimeTest, TwoDigitsAndTime) {
  EXPECT_EQ(TwoDigits(0), "00");
  EXPECT_EQ(TwoDigits(7), "07");
  EXPECT_EQ(TwoDigits(59), "59");
  EXPECT_EQ(TwoDigits(2005), "05");
  DateTimeRecord r;
  r.hour = 9;
  r.minute = 5;
  r.second = 30;
  EXPECT_EQ(FormatTime(r), "09:05:30");
}

TEST(DateTimeTest, AFileTimeStampSortsAsTheTimeDoes) {
  EXPECT_EQ(FileTimeStamp({2026, 3, 9, 7, 5, 4, 99}), "20260309-070504");
  EXPECT_EQ(FileTimeStamp({2026, 12, 31, 23, 59, 59, 0}), "20261231-235959");
  // The last second of one day must sort before the first of the next, so the day has to weigh
  // more than the time.
  EXPECT_LT(FileTimeStamp({2026, 3, 9, 23, 59, 59, 0}), FileTimeStamp({2026, 3, 10, 0, 0, 0, 0}));
}

TEST(DateTimeTest, HostYearsMapOntoTheCentury) {
  // 2079 is the last year with a number of its own; 2080 falls on 0 again and is shown as 1980
  // below.
  for (const auto& [year, years] : {std::pair{1980, 0}, {1999, 19}, {2000, 20}, {2005, 25}, {2079, 99}, {2080, 0}}) {
    DosDateTime now;
    now.year = static_cast<uint16_t>(year);
    EXPECT_EQ(RecordOf(now).years, years) << year;
  }
  DosDateTime in_2080;
  in_2080.year = 2080;
  in_2080.month = 6;
  in_2080.day = 2;
  EXPECT_EQ(FormatDate(RecordOf(in_2080), true), "02-Jun-1980");
}

TEST(DateTimeTest, AShortDateIsReadBack) {
  struct Case {
    const char* text;
    bool read;
    DateTimeRecord date;
  };
  const Case cases[] = {
      {"15-Mar-5", true, {.day = 15, .month = 3, .years = 25}},
      {"01-jan-80", true, {.day = 1, .month = 1, .years = 0}},
      {"31-DEC-79", true, {.day = 31, .month = 12, .years = 99}},
      {"00-Feb-99", true, {.day = 0, .month = 2, .years = 19}},
      {"15-Mar-2005", false, {}},  // the long form
      {"5-Mar-5", false, {}},
      {"15-Mrz-5", false, {}},
      {"32-Mar-5", false, {}},
      {"15-Mar-", false, {}},
      {"15Mar5", false, {}},
      {"", false, {}},
  };
  for (const Case& c : cases) {
    DateTimeRecord date;
    // The result must match before the fields are looked at, and a refused text has no date to
    // compare.
    ASSERT_EQ(ReadShortDate(c.text, date), c.read) << c.text;
    if (!c.read) continue;
    EXPECT_EQ(date.day, c.date.day) << c.text;
    EXPECT_EQ(date.month, c.date.month) << c.text;
    EXPECT_EQ(date.years, c.date.years) << c.text;
    // Formatting both records short shows that the date read also writes back the same.
    EXPECT_EQ(FormatDate(date, false), FormatDate(c.date, false)) << c.text;
  }
}

TEST(DateTimeTest, PackAndUnpackAreInverse) {
  // The counter is wider than 16 bits because a uint16_t could never pass 0xFFFF and the loop
  // would not end.
  for (uint32_t d = 0; d <= 0xFFFF; ++d) {
    DateTimeRecord r;
    // Set to something other than zero, so the check below proves that unpacking clears the hour.
    r.hour = 3;
    UnpackDate(static_cast<uint16_t>(d), r);
    EXPECT_EQ(r.hour, 0);
    ASSERT_EQ(PackDate(r), d);
  }
  // 22 + 384 + 23552 = 23958, with each field in its own bits.
  EXPECT_EQ(PackDate(Date(22, 12, 46)), 22 + 32 * 12 + 512 * 46);
}

}  // namespace
}  // namespace pelkova
