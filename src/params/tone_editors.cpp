// The two tone editors of the parameter screen: the header's tones in tenths
// of a hertz and the group's tone in hertz, both stored as 12-bit dividers.

#include <string>

#include "params/field_codecs.h"
#include "params/field_editors.h"
#include "params/value_codecs.h"

namespace pelkova {
namespace {

constexpr int kHeaderToneWidth = 5;
constexpr int kGroupToneWidth = 4;

}  // namespace

void ParameterEditors::HeaderToneEditor(int col, int row, std::span<uint8_t> copy, const BitField& field,
                                        std::string_view unit) {
  const HeaderToneCodec codec;
  int v = field.Read(copy);
  if (v < kLowestHeaderToneDivider) v = kLowestHeaderToneDivider;
  if (state_.EditPass) {
    if (!state_.TemplateMode) WriteUnitColumn(col, row, unit);
    std::string text = codec.Format(v);
    fields_.FieldInput(col, row, kHeaderToneWidth, kDigitsAndPoint, text);
    // Tenths of a hertz are coarser than the divider: re-reading an entry
    // left as it was would move the divider.
    if (state_.FieldChanged) {
      const Parsed entered = codec.Parse(text);
      if (entered.Accepted()) v = entered.value;
    }
  }
  ShowValue(col, row, codec.Format(v), unit);
  field.Write(copy, v);
}

void ParameterEditors::GroupToneEditor(int col, int row, std::span<uint8_t> copy, const BitField& field,
                                       std::string_view unit) {
  const GroupToneCodec codec;
  int v = field.Read(copy);
  if (v == 0) v = kHighestGroupToneDivider;
  if (v < kLowestGroupToneDivider) v = kLowestGroupToneDivider;
  if (state_.EditPass) {
    if (!state_.TemplateMode) WriteUnitColumn(col, row, unit);
    std::string text = codec.Format(v);
    fields_.FieldInput(col, row, kGroupToneWidth, kDigits, text);
    // A tone outside the range keeps the stored divider itself, not one
    // recomputed from the rounded tone.
    if (state_.FieldChanged) {
      const Parsed entered = codec.Parse(text);
      if (entered.Accepted()) v = entered.value;
    }
  }
  ShowValue(col, row, codec.Format(v), unit);
  field.Write(copy, v);
}

}  // namespace pelkova
