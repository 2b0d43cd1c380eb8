#pragma once
// The 89 fields of the parameter screen: where each stands, which editor
// shows and edits it, where its value is stored, the editor's parameters and
// the key that names the field outside the screen. One table, read by one
// loop.

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

#include "params/image_layout.h"

namespace pelkova {

enum class FieldKind : uint8_t {
  kDate,
  kModel,
  kWordNumber,
  kFrequencyPlan,
  kPowerOnChannel,
  kChoice,
  kBits,
  kScaled,
  kDigitCode,
  kHeaderTone,
  kTenths,
  kGroupTone,
  kSelcall,
  kChoicePair,
  kFrequency,
  kToneCode,
  kDisplayDigits,
  kChannelGroup,
};

// What the field runner does after the editor of some fields.
enum class AfterEditor : uint8_t {
  kNothing,
  kMarkControlModeE,      // under the control option E, sets the header's control-mode bit
  kGroupNumberInTitle,    // the current group number into the title bar of the field's page
  kChannelNumberInTitle,  // the current channel number into the title bar of the field's page
};

struct FieldDescription {
  // lower_snake_case, unique over all fields; files and scripts name the
  // field by it, so it is never renamed.
  std::string_view key;
  int row = 0;
  FieldKind kind = FieldKind::kDate;
  BitField value;  // where the value is stored, in the working copy of its record
  // The one-bit second part of a value stored in two places: the Save flag of
  // the power-on channel, the repeat flag of the call repeats, the low bit of
  // a divider number.
  BitField flag;
  std::array<BitField, 2> also{};  // what else every entry in the field writes
  int min = 0;
  int max = 0;
  double scale = 1;  // the scale of Scaled, the step of Bits, the scale of Tenths
  int message = 0;   // the items of a choice
  int width = 0;     // the item width of a choice
  std::string_view unit;
  bool transmit = false;  // frequency and tone code fields: transmit rather than receive
  AfterEditor after = AfterEditor::kNothing;
};

inline constexpr int kFieldCount = 89;
inline constexpr int kNoField = -1;  // where a number of a field could stand: none
inline constexpr int kLastField = 88;
inline constexpr int kPageCount = 6;

// The six page windows: the fields each shows, where the window stands (its
// outer corner and size) and its title. The separator between labels and
// values stands at value_column from the window's left edge, and the editors
// write the values from the same column of the window's text area, which
// starts two cells further right: the cell between them takes a choice's mark.
struct PageDescription {
  int first_field;
  int last_field;
  int x, y, width, height;
  int title_message;
  int value_column;
};

inline constexpr std::array<PageDescription, kPageCount> kPages{{
    {0, 17, 0, 2, 38, 21, 62, 25},
    {18, 33, 40, 2, 38, 21, 63, 25},
    {34, 47, 1, 4, 38, 19, 64, 25},
    {48, 63, 41, 4, 38, 19, 67, 26},
    {64, 77, 2, 6, 38, 17, 68, 26},
    {78, 88, 42, 6, 38, 17, 65, 24},
}};

// The page of a field; 89, which ends a display pass, counts to the last page.
int PageOfField(int field);

const FieldDescription& FieldAt(int field);

// Every bit a field stores: its value, its flag and what else it writes.
std::vector<BitField> StoredBits(const FieldDescription& d);

// The fields that store bits of byte at of a record, in field order: which
// field edits which byte, as the table has it.
std::vector<int> FieldsStoredIn(Record record, size_t at);

}  // namespace pelkova
