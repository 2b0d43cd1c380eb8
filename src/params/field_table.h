#pragma once
// The 89 fields of the parameter screen: where each stands, which editor
// shows and edits it, where its value is stored, and the editor's
// parameters. One table, read by one loop.

#include <array>
#include <cstdint>
#include <string_view>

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

// The working copy a field's value lives in.
enum class FieldStore : uint8_t { kHeader, kGroup, kChannel };

struct FieldDescription {
  int row = 0;
  FieldKind kind = FieldKind::kDate;
  FieldStore store = FieldStore::kHeader;
  uint8_t offset = 0;
  int min = 0;
  int max = 0;
  uint8_t mask = 0;
  uint8_t shift = 0;
  double scale = 1;   // the scale of Scaled, the step of Bits, the scale of Tenths
  int message = 0;    // the items of a choice
  int width = 0;      // the item width of a choice
  std::string_view unit;
  bool transmit = false;  // frequency and tone code fields: transmit rather than receive
};

inline constexpr int kFieldCount = 89;
inline constexpr int kLastField = 88;
inline constexpr int kPageCount = 6;

struct PageDescription {
  int first_field;
  int last_field;
  int value_column;
};

inline constexpr std::array<PageDescription, kPageCount> kPages{{
    {0, 17, 25},
    {18, 33, 25},
    {34, 47, 25},
    {48, 63, 26},
    {64, 77, 26},
    {78, 88, 24},
}};

// The page of a field; 89, which ends a display pass, counts to the last page.
int PageOfField(int field);

const FieldDescription& FieldAt(int field);

}  // namespace pelkova
