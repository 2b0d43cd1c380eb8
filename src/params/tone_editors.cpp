// The two tone editors of the parameter screen: the header's tones in tenths
// of a hertz and the group's tone in hertz, both stored as 12-bit dividers.

#include <string>

#include "params/field_codecs.h"
#include "params/field_editors.h"
#include "platform/byte_order.h"

namespace pelkova {
namespace {

constexpr int kHeaderToneWidth = 5;
constexpr int kGroupToneWidth = 4;

}  // namespace

void ParameterEditors::HeaderToneEditor(int col, int row, std::span<uint8_t> copy, size_t k,
                                        std::string_view unit) {
  uint16_t v = Read12(copy, k);
  if (v < kLowestHeaderToneDivider) v = kLowestHeaderToneDivider;
  if (state_.EditPass) {
    if (!state_.TemplateMode) WriteUnitColumn(col, row, unit);
    std::string text = ToneNotation(HeaderToneTenths(v));
    fields_.FieldInput(col, row, kHeaderToneWidth, kDigitsAndPoint, text);
    // Tenths of a hertz are coarser than the divider: re-reading an entry
    // left as it was would move the divider.
    if (state_.FieldChanged) {
      int f = ReadToneEntry(text);
      if (f > kHighestHeaderTone) f = kHighestHeaderTone;
      if (f < kLowestHeaderTone) f = kLowestHeaderTone;
      v = HeaderToneDivider(f);
    }
  }
  ShowValue(col, row, ToneNotation(HeaderToneTenths(v)), unit);
  Write12(copy, k, v);
}

void ParameterEditors::GroupToneEditor(int col, int row, std::span<uint8_t> copy, size_t k,
                                       std::string_view unit) {
  uint16_t v = Read12(copy, k);
  if (v == 0) v = kHighestGroupToneDivider;
  if (v < kLowestGroupToneDivider) v = kLowestGroupToneDivider;
  if (state_.EditPass) {
    if (!state_.TemplateMode) WriteUnitColumn(col, row, unit);
    std::string text = std::to_string(GroupToneHertz(v));
    fields_.FieldInput(col, row, kGroupToneWidth, kDigits, text);
    const int64_t n = EnteredNumber(text);
    // A tone outside the range keeps the stored divider itself, not one
    // recomputed from the rounded tone.
    if (state_.FieldChanged && n >= kLowestGroupTone && n <= kHighestGroupTone) {
      v = GroupToneDivider(static_cast<int>(n));
      if (v < kLowestGroupToneDivider) v = kLowestGroupToneDivider;
      if (v > kHighestGroupToneDivider) v = kHighestGroupToneDivider;
    }
  }
  ShowValue(col, row, std::to_string(GroupToneHertz(v)), unit);
  Write12(copy, k, v);
}

}  // namespace pelkova
