#pragma once
// The parameter tables of the channel list report. Every entry mirrors a
// field of the parameter screen: it prints the byte and bits of that field,
// read by the field's own description, under its own label and unit, so the
// paper always shows what the screen shows.

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "messages/message_store.h"

namespace pelkova {

// How an entry prints its field's value.
enum class ReportStyle : uint8_t {
  kAsShown,      // as the screen shows it
  kCallRepeats,  // the number and, with the repeat flag, " /R", whatever the choice items say
};

struct ReportEntry {
  int label = 0;          // message
  int field = 0;          // the parameter-screen field it shows
  std::string_view unit;  // after the value
  int items = 0;          // the choice list, where the report's differs from the screen's
  size_t width = 0;       // the value right-aligned in this many columns
  ReportStyle style = ReportStyle::kAsShown;
};

// A printed line of two entries, or of one.
struct ReportRow {
  ReportEntry left;
  std::optional<ReportEntry> right;
};

constexpr ReportEntry Entry(int label, int field, std::string_view unit = {}, int items = 0) {
  ReportEntry entry;
  entry.label = label;
  entry.field = field;
  entry.unit = unit;
  entry.items = items;
  return entry;
}

constexpr ReportEntry Aligned(ReportEntry entry, size_t width) {
  entry.width = width;
  return entry;
}

constexpr ReportEntry Styled(ReportEntry entry, ReportStyle style) {
  entry.style = style;
  return entry;
}

inline constexpr std::string_view kMs = " ms";
inline constexpr std::string_view kSec = " sec";
inline constexpr std::string_view kHz = " Hz";
inline constexpr std::string_view kTimes = " times";

// The general parameters, fields 0 to 17 on the left and 18 to 33 on the right.
inline constexpr std::array<ReportRow, 18> kGeneralParameterTable{{
    {Entry(260, 0), Entry(278, 18, kMs)},
    {Entry(261, 1), Entry(279, 19, kMs)},
    {Entry(262, 2), Entry(280, 20, kMs)},
    {Entry(263, 3), Entry(281, 21, kMs)},
    {Entry(264, 4), Entry(282, 22, kMs)},
    {Entry(265, 5), Entry(283, 23)},
    {Entry(266, 6), Entry(284, 24)},
    {Entry(267, 7), Entry(285, 25, kSec)},
    {Entry(268, 8), Entry(286, 26, kSec)},
    {Entry(269, 9), Entry(287, 27, kSec)},
    {Entry(270, 10, kSec), Entry(288, 28, kTimes)},
    {Entry(271, 11, kSec), Entry(289, 29)},
    {Entry(272, 12, kSec), Entry(290, 30, kSec)},
    {Entry(273, 13, kSec), Entry(291, 31, {}, 183)},
    {Entry(274, 14, kSec), Entry(292, 32)},
    {Entry(275, 15), Entry(293, 33, {}, 183)},
    {Entry(276, 16), std::nullopt},
    {Entry(277, 17, kMs), std::nullopt},
}};

// The general signalling, fields 34 to 47, one entry per line.
inline constexpr std::array<ReportEntry, 14> kSingleColumnTable{{
    Entry(316, 34),
    Entry(317, 35),
    Entry(318, 36, kHz),
    Entry(319, 37, kHz),
    Entry(320, 38, kSec),
    Entry(321, 39, kMs),
    Entry(322, 40),
    Entry(323, 41),
    Entry(324, 42),
    Entry(325, 43),
    Entry(326, 44),
    Aligned(Entry(327, 45, kSec), 5),
    Aligned(Entry(328, 46, kSec), 5),
    Entry(329, 47, kSec),
}};

// One group, fields 48 to 62 on the left, 64 to 77 and then 63 on the right.
inline constexpr std::array<ReportRow, 15> kGroupTable{{
    {Entry(294, 48, kMs), Entry(302, 64)},
    {Entry(295, 49, kMs), Entry(303, 65)},
    {Entry(296, 50, kMs), Entry(304, 66)},
    {Entry(297, 51, kMs), Entry(305, 67)},
    {Entry(298, 52, kMs), Entry(306, 68)},
    {Entry(299, 53, kMs), Entry(307, 69)},
    {Entry(300, 54, kMs), Entry(308, 70)},
    {Entry(301, 55, kMs), Entry(309, 71)},
    {Entry(332, 56, kHz), Entry(310, 72)},
    {Entry(333, 57, kMs), Entry(311, 73)},
    {Entry(334, 58, kMs), Entry(312, 74)},
    {Entry(335, 59, kMs), Entry(313, 75)},
    {Entry(336, 60, kMs), Entry(314, 76)},
    {Entry(337, 61, kMs), Styled(Entry(315, 77), ReportStyle::kCallRepeats)},
    {Entry(338, 62), Entry(339, 63)},
}};

// What an entry reads: the header, and the group record in the group table.
struct ReportRecords {
  std::span<const uint8_t> header;
  std::span<const uint8_t> group;
};

// The value of an entry as printed, its unit included, in the notation of
// its field's codec. The stored bits are printed as they stand, without the
// limits the screen's editors apply.
std::string ReportValue(const ReportEntry& entry, const ReportRecords& records, const MessageStore& messages);

}  // namespace pelkova
