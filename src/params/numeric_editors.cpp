// The editors of plain numbers: scaled bytes, bit fields, tenths, the
// 16-bit number and the four-digit codes.

#include <string>

#include "params/field_codecs.h"
#include "params/field_editors.h"
#include "params/nearest.h"
#include "platform/byte_order.h"

namespace pelkova {
namespace {

constexpr int kNumberWidth = 5;
constexpr int kTenthsWidth = 3;
constexpr int kDigitCodeWidth = 4;
// A typed number above this is more than any field can hold; it ends at the maximum.
constexpr int64_t kLargestEntry = 65535;

int64_t Limit(int64_t v, int min, int max) {
  if (v > max) v = max;
  if (v < min) v = min;
  return v;
}

}  // namespace

void ParameterEditors::ScaledByteEditor(int col, int row, int min, int max, double scale, uint8_t& byte,
                                        std::string_view unit) {
  if (byte < min) byte = static_cast<uint8_t>(min);
  int64_t shown = Nearest(byte * scale);
  if (state_.EditPass) {
    WriteUnitColumn(col, row, unit);
    std::string text = std::to_string(shown);
    fields_.FieldInput(col, row, kNumberWidth, kDigits, text);
    // Without a scale no entry can be turned back into a count.
    if (state_.FieldChanged && scale > 0) {
      const int64_t n = EnteredNumber(text);
      const int64_t v = Limit(n > kLargestEntry ? max : Nearest(static_cast<double>(n) / scale), min, max);
      byte = static_cast<uint8_t>(v);
      shown = Nearest(byte * scale);
    }
  }
  ShowValue(col, row, std::to_string(shown), unit);
}

void ParameterEditors::BitFieldEditor(int col, int row, int min, int max, int step, uint8_t mask, int shift,
                                      uint8_t& byte, std::string_view unit) {
  uint8_t raw = static_cast<uint8_t>((byte & mask) >> shift);
  if (state_.EditPass) {
    ScaledByteEditor(col, row, min, max, step, raw, unit);
  } else if (raw < min) {
    raw = static_cast<uint8_t>(min);
  }
  unsigned field = static_cast<unsigned>(raw) << shift;
  if (field > mask) field = mask;
  // Also in the display pass: a value below the minimum is raised the first time it is shown.
  byte = static_cast<uint8_t>((byte & ~mask) | (field & mask));
  ShowValue(col, row, std::to_string(((byte & mask) >> shift) * step), unit);
}

void ParameterEditors::TenthsEditor(int col, int row, int min, int max, uint8_t mask, int shift, double scale,
                                    uint8_t& byte, std::string_view unit) {
  int64_t raw = (byte & mask) >> shift;
  if (raw < min) raw = min;
  double x = static_cast<double>(raw) * scale;
  if (state_.EditPass) {
    if (!state_.TemplateMode) WriteUnitColumn(col, row, unit);
    std::string text = OneDecimal(x);
    fields_.FieldInput(col, row, kTenthsWidth, kDigitsAndPoint, text);
    const std::optional<double> entered = ReadDecimal(text);
    // An entry that is no number (two points) leaves the value as it was.
    if (state_.FieldChanged && entered && scale > 0) {
      double y = *entered / scale;
      if (y > max) y = max;
      if (y < min) y = min;
      raw = Nearest(y);
      x = y * scale;
    }
  }
  byte = static_cast<uint8_t>((byte & ~mask) | ((raw << shift) & mask));
  ShowValue(col, row, OneDecimal(x), unit);
}

void ParameterEditors::WordNumberEditor(int col, int row, std::span<uint8_t> copy, size_t k) {
  uint16_t value = ReadBig16(copy, k);
  if (state_.EditPass) {
    std::string text = std::to_string(value);
    fields_.FieldInput(col, row, kNumberWidth, kDigits, text);
    if (state_.FieldChanged) {
      value = static_cast<uint16_t>(Limit(EnteredNumber(text), 0, 65535));
      WriteBig16(copy, k, value);
    }
  }
  ShowValue(col, row, std::to_string(value), {});
}

void ParameterEditors::DigitCodeEditor(int col, int row, std::span<uint8_t> copy, size_t k) {
  uint16_t value = ReadBig16(copy, k);
  if (state_.EditPass) {
    std::string text = DigitCodeText(value);
    fields_.FieldInput(col, row, kDigitCodeWidth, kDigits, text);
    // Passing over a code that holds no decimal digits keeps it.
    if (state_.FieldChanged) {
      value = ReadDigitCode(text);
      WriteBig16(copy, k, value);
    }
  }
  windows_.WriteAt(col, row, kDigitCodeWidth, DigitCodeText(value));
}

}  // namespace pelkova
