#pragma once
// A field's value by the field table: read from the records where the table
// says it is stored, and written and read as text by the codec of its kind
// (value_codecs.h).

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "params/field_table.h"
#include "params/value_codecs.h"

namespace pelkova {

// The records a field's value is read from: the header, the group and the
// channel (image records or working copies).
struct FieldRecords {
  std::span<const uint8_t> header;
  std::span<const uint8_t> group;
  std::span<const uint8_t> channel;

  std::span<const uint8_t> Of(Record record) const;
};

// What some kinds need besides the value.
struct FieldContext {
  std::string_view items;  // a choice: the text of its items' message
  int channel_count = 1;   // the power-on channel is one of these
  int group_count = 1;     // the group number is one of these
};

// The value as the codecs take it: a value in two places carries its flag
// above the bits of the first part.
int ReadFieldValue(const FieldDescription& d, const FieldRecords& records);

// Every kind but the frequencies, which need the frequency plan.
std::string FormatFieldValue(const FieldDescription& d, int value, const FieldContext& context);
Parsed ParseFieldValue(const FieldDescription& d, std::string_view text, const FieldContext& context);

// Whether a value as ReadFieldValue gives it lies in the field's range: one
// its editor can enter, or one that stands for such a value (a group tone
// divider of 0 is the lowest tone). A loaded file or a radio may hold
// anything; the screen raises such a value to the minimum when it shows it,
// shows it beyond the maximum or as nothing. Kinds with a form for every
// value (the date, the radio ID, addresses, display digits) take all, and so
// do the frequencies, which only the frequency plan can judge.
bool InFieldRange(const FieldDescription& d, int value, const FieldContext& context);

}  // namespace pelkova
