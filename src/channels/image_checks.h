#pragma once
// The checks of an image before it goes into a radio, apart from any screen.
// Errors are what makes an image impossible to program; warnings are what a
// user should see before agreeing to program it. Each finding names what it
// concerns as the text form does: a field by its number and key, a group or
// a channel by its number. Its severity, code and subject are a stable
// machine form; its text comes from the message file.

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "messages/message_store.h"
#include "params/field_table.h"
#include "params/image_layout.h"
#include "params/radio_image.h"

namespace pelkova {

enum class Severity : uint8_t { kError, kWarning };

enum class CheckCode : uint8_t {
  kTooLarge,         // error: T is 2000 or more; value T
  kChannelCount,     // error: NC is 0; value NC
  kGroupCount,       // error: NG is outside 1 to 16; value NG
  kChecksumOutside,  // error: the counts put the checksum past the image buffer; value T
  kNoFrequency,      // a channel without a frequency, or without the one of a direction (its field)
  kOutOfRange,       // a stored value outside its field's range; value the stored value
  kOutsideBand,      // a frequency outside the band of the plan; value the frequency in Hz
  kNotSaved,         // the image is in no data file
};

struct Finding {
  Severity severity = Severity::kWarning;
  CheckCode code = CheckCode::kNotSaved;
  // The image as a whole or a field of the header, a group or a channel.
  Record record = Record::kHeader;
  int number = 0;  // of the group or channel, from 1; 0 in the header
  int field = kNoField;
  int64_t value = 0;
  int band = 0;  // of the plan, for kOutsideBand

  bool operator==(const Finding&) const = default;
};

// The message of each code's text, in the order of the codes: counts that
// would not fit the program's memory are told as an image too large.
inline constexpr std::array<int, 8> kCheckCodeMessages{692, 693, 694, 692, 695, 696, 697, 698};
static_assert(kCheckCodeMessages.size() == static_cast<size_t>(CheckCode::kNotSaved) + 1);

// Every finding of the image: the errors first, then the warnings, from the
// image as a whole through the header, the groups and the channels. The
// choice fields' items come from messages. in_data_file: the image is what
// a data file holds, but for the date of its last programming.
std::vector<Finding> CheckImage(const RadioImage& image, const MessageStore& messages, bool in_data_file);

bool HasErrors(std::span<const Finding> findings);

// "error" or "warning".
std::string_view SeverityKey(Severity severity);
// lower_snake_case, never renamed: "too_large", "no_frequency", ...
std::string_view CheckCodeKey(CheckCode code);
// "image", "field 11 transmit_timeout", "group 2 field 51 encoder_tone_gap",
// "channel 5", "channel 5 field 78 tx_frequency".
std::string FindingSubject(const Finding& finding);
// What the finding means, with its figure, in one line.
std::string FindingText(const Finding& finding, const MessageStore& messages);

}  // namespace pelkova
