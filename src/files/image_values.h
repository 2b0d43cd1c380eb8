#pragma once
// Every value of an image and its template, one by one, named by key and
// written as the text form writes it: the fields of the header, of each
// group and of each channel, the values no field shows, the bits no value
// covers, and the template's lock of each field. The text form lays them
// out; a comparison of two images compares them. Pure.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "messages/message_store.h"
#include "params/field_table.h"
#include "params/field_values.h"
#include "params/radio_image.h"
#include "platform/field_mask.h"

namespace pelkova {

enum class ValuePlace : uint8_t { kGeneral, kTemplate, kGroup, kChannel };

struct ImageValue {
  ValuePlace place = ValuePlace::kGeneral;
  int number = 0;        // the group or channel, from 1; 0 elsewhere
  int field = kNoField;  // the field of the table the value is of, if any
  std::string_view key;  // the field's, or one of those below: they outlive every list
  std::string cell;      // the text with the stored bits where they are needed
};

// What the text form writes beside a value: the screen's label of its field,
// or what a value of no field is; UTF-8. The labels are looked up once.
class ValueLabels {
 public:
  explicit ValueLabels(const MessageStore& messages);
  std::string_view Of(const ImageValue& value) const;

 private:
  std::vector<std::string> fields_;  // by field
};

// Frequencies with the decimals given: 4 as the screen shows them.
std::vector<ImageValue> ListImageValues(const RadioImage& image, const FieldMaskBits& mask,
                                        const MessageStore& messages, int frequency_decimals = 4);

// Keys of values that are no field of the parameter screen.
inline constexpr std::string_view kFrequencyBandKey = "frequency_band";
inline constexpr std::string_view kTxPlanBaseKey = "tx_plan_base";
inline constexpr std::string_view kRxPlanBaseKey = "rx_plan_base";
inline constexpr std::string_view kOtherBitsKey = "other_bits";
inline constexpr std::string_view kGroupListKey = "group_list";
inline constexpr std::string_view kGroupListKept = "kept";
inline constexpr std::string_view kChannelNumberKey = "ch";
inline constexpr std::string_view kLocked = "locked";
inline constexpr std::string_view kEditable = "editable";
// The template holds a bit for each of the fields before this one in a data file.
inline constexpr int kTemplateFields = 88;

// The fields whose value lives in a record, in field order.
const std::vector<int>& FieldsOf(Record record);
// What the codecs of a field need of an image with these counts.
FieldContext ContextOf(const FieldDescription& d, const MessageStore& messages, int channels, int groups);

// The bits of a record that no value shows and no other key names, by byte.
const std::vector<uint8_t>& OtherBitsMask(Record record);
// "27:0x80 34:0x08", or "none".
std::string OtherBitsText(Record record, std::span<const uint8_t> bytes);
// Writes the bits the text names; false with a reason when it names bits no
// value leaves.
bool ReadOtherBits(Record record, std::string_view text, std::span<uint8_t> bytes, std::string& reason);

// A number in hex (0x5A) or decimal from 0 to max; nothing for anything else.
std::optional<int> ReadSmallNumber(std::string_view text, int max);
std::string HexByte(int value);

// Whether the group list is what storing the first channel would make of it.
bool GroupListIsRebuilt(const RadioImage& image);

}  // namespace pelkova
