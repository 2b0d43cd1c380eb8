// The editors of plain numbers: scaled bytes, bit fields, tenths, the
// 16-bit number and the four-digit codes.

#include <string>

#include "params/field_editors.h"
#include "params/value_codecs.h"

namespace pelkova {
namespace {

// Five characters are enough for the largest 16-bit number, 65535.
constexpr int kNumberWidth = 5;
constexpr int kTenthsWidth = 3;
constexpr int kDigitCodeWidth = 4;

}  // namespace

// The byte counts steps and the screen shows steps times scale: with a scale of 10, an entry of 57
// is stored as 6 and shown as 60. A byte below min is raised in both passes, while one above max
// stays until an entry replaces it.
void ParameterEditors::ScaledByteEditor(int col, int row, int min, int max, double scale, uint8_t& byte,
                                        std::string_view unit) {
  const StepsCodec codec{min, max, scale};
  if (byte < min) byte = static_cast<uint8_t>(min);
  if (state_.EditPass) {
    // Keeps the unit visible to the right of the input while digits are typed; ShowValue at the
    // end puts it directly after the number.
    WriteUnitColumn(col, row, unit);
    std::string text = codec.Format(byte);
    fields_.FieldInput(col, row, kNumberWidth, kDigits, text);
    if (state_.FieldChanged) {
      const Parsed entered = codec.Parse(text);
      if (entered.Accepted()) byte = static_cast<uint8_t>(entered.value);
    }
  }
  ShowValue(col, row, codec.Format(byte), unit);
}

// Edits the field's bits as a scaled byte of their own, then merges them back under the mask. With
// mask 0xF0, shift 4 and step 25, entering 100 gives raw 4 and turns 0x0C into 0x4C.
void ParameterEditors::BitFieldEditor(int col, int row, int min, int max, int step, uint8_t mask, int shift,
                                      uint8_t& byte, std::string_view unit) {
  uint8_t raw = static_cast<uint8_t>((byte & mask) >> shift);
  if (state_.EditPass) {
    // This call raises raw to min itself, so only the display pass needs the branch below.
    ScaledByteEditor(col, row, min, max, step, raw, unit);
  } else if (raw < min) {
    raw = static_cast<uint8_t>(min);
  }
  unsigned field = static_cast<unsigned>(raw) << shift;
  // Clamps before masking, since masking alone would drop the high bits: under mask 0x1F a raw 32
  // would become 0 instead of 31.
  if (field > mask) field = mask;
  // Also in the display pass: a value below the minimum is raised the first time it is shown.
  byte = static_cast<uint8_t>((byte & ~mask) | (field & mask));
  ShowValue(col, row, StepsCodec{min, max, static_cast<double>(step)}.Format((byte & mask) >> shift), unit);
}

void ParameterEditors::TenthsEditor(int col, int row, int min, int max, uint8_t mask, int shift, double scale,
                                    uint8_t& byte, std::string_view unit) {
  const TenthsCodec codec{min, max, scale};
  int raw = (byte & mask) >> shift;
  if (raw < min) raw = min;
  if (state_.EditPass) {
    if (!state_.TemplateMode) WriteUnitColumn(col, row, unit);
    std::string text = codec.Format(raw);
    fields_.FieldInput(col, row, kTenthsWidth, kDigitsAndPoint, text);
    // An entry that is no number (two points) leaves the value as it was.
    if (state_.FieldChanged) {
      // Parse is reached only after a change, so a stored value above max survives being passed
      // over.
      const Parsed entered = codec.Parse(text);
      if (entered.Accepted()) raw = entered.value;
    }
  }
  byte = static_cast<uint8_t>((byte & ~mask) | ((raw << shift) & mask));
  ShowValue(col, row, codec.Format(raw), unit);
}

// Reads and writes through the BitField, which knows the byte order, and shows what the copy holds
// after the write.
void ParameterEditors::WordNumberEditor(int col, int row, std::span<uint8_t> copy, const BitField& field) {
  const WordCodec codec;
  if (state_.EditPass) {
    std::string text = codec.Format(field.Read(copy));
    fields_.FieldInput(col, row, kNumberWidth, kDigits, text);
    if (state_.FieldChanged) {
      const Parsed entered = codec.Parse(text);
      if (entered.Accepted()) field.Write(copy, entered.value);
    }
  }
  ShowValue(col, row, codec.Format(field.Read(copy)), {});
}

void ParameterEditors::DigitCodeEditor(int col, int row, std::span<uint8_t> copy, const BitField& field) {
  const DigitCodeCodec codec;
  if (state_.EditPass) {
    std::string text = codec.Format(field.Read(copy));
    fields_.FieldInput(col, row, kDigitCodeWidth, kDigits, text);
    // Passing over a code that holds no decimal digits keeps it.
    if (state_.FieldChanged) {
      const Parsed entered = codec.Parse(text);
      if (entered.Accepted()) field.Write(copy, entered.value);
    }
  }
  // Writes just the four cells of the code, with no unit and no padding after it.
  windows_.WriteAt(col, row, kDigitCodeWidth, codec.Format(field.Read(copy)));
}

}  // namespace pelkova
