#pragma once
// A field's value as the text form and the CSV write it: the screen's text
// with its unit, and the stored bits beside it ("[raw 0x..]") where the text
// does not fix them, so that nothing is lost. A cell is read back by the
// screen's own codec, and what the screen would refuse, could never store
// or would quietly change (a number it rounds or brings into its range) is
// refused with a reason that names what the field takes. Pure.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "files/text_form_syntax.h"
#include "params/field_table.h"
#include "params/field_values.h"

namespace pelkova {

// The value as the codecs take it (ReadFieldValue), or why the cell names none.
struct CellValue {
  int value = 0;
  std::string reason;  // empty when the cell is accepted
  bool Accepted() const { return reason.empty(); }
};

// Every field kind but the frequencies (frequency_cells.h).
std::string FieldCell(const FieldDescription& d, int value, const FieldContext& context);
CellValue ReadFieldCell(const FieldDescription& d, const TextCell& cell, const FieldContext& context);

// The value with the field's flag above it, as ReadFieldValue gives it.
int FieldValueBits(const FieldDescription& d);
// Writes a value read from a cell where the field stores it.
void StoreFieldValue(const FieldDescription& d, int value, std::span<uint8_t> record);

// The hex digits the stored bits of a value of this many bits take.
int RawDigits(int bits);

}  // namespace pelkova
