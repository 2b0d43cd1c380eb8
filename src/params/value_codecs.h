#pragma once
// One codec for each kind of parameter-screen field: Format writes a stored
// value as the screen shows it, Parse reads a text in that notation back
// into a stored value or says why it names none. The editors, the report and
// any other text of an image go through these, so a value reads the same
// everywhere, and whatever Format writes, Parse takes back. Format shows a
// value as it is stored; raising it to the field's minimum is the editors'
// business. Parse limits what the screen limits and refuses what the screen
// refuses. Pure: numbers and texts in, numbers and texts out.
//
// The frequencies need the frequency plan; their codec is FrequencyText and
// ReadFrequencyEntry (channels/frequency_text.h).

#include <cstdint>
#include <string>
#include <string_view>

#include "params/image_layout.h"

namespace pelkova {

enum class Refusal : uint8_t {
  kNone,
  kNotInNotation,  // the text is not written the way the field writes values
  kOutOfRange,     // a number the field refuses rather than limits
  kNoSuchItem,     // no item of the choice reads so
  kNoSuchCode,     // no tone code reads so
};

struct Parsed {
  int value = 0;
  Refusal refusal = Refusal::kNone;
  bool Accepted() const { return refusal == Refusal::kNone; }
};

// A count of steps, in a whole byte or in bits, shown as count x scale. A
// typed number is divided by the scale, rounded and kept within min..max;
// one larger than any field can hold ends at max, and nothing typed is 0.
struct StepsCodec {
  int min = 0;
  int max = 0;
  double scale = 1;
  std::string Format(int count) const;
  Parsed Parse(std::string_view text) const;
};

// A count of tenths (scale 0.1), shown with one decimal; typed with digits
// and at most one point, then rounded and kept within min..max.
struct TenthsCodec {
  int min = 0;
  int max = 0;
  double scale = 0.1;
  std::string Format(int count) const;
  Parsed Parse(std::string_view text) const;
};

// A 16-bit number; larger entries end at 65535.
struct WordCodec {
  std::string Format(int value) const;
  Parsed Parse(std::string_view text) const;
};

// Four decimal digits, one per nibble of a 16-bit value. A value with a
// nibble above 9 shows as four blanks. A text is read from its start while
// it holds digits, so blanks in front make it 0.
struct DigitCodeCodec {
  std::string Format(int value) const;
  Parsed Parse(std::string_view text) const;
};

// A tone divider of the header, shown and typed in tenths of a hertz; an
// entry is kept within 15.4 to 250.3 Hz.
struct HeaderToneCodec {
  std::string Format(int divider) const;
  Parsed Parse(std::string_view text) const;
};

// A tone divider of a group, shown and typed in hertz; a divider of 0 stands
// for the lowest tone, and an entry outside 300 to 3000 Hz is refused.
struct GroupToneCodec {
  std::string Format(int divider) const;
  Parsed Parse(std::string_view text) const;
};

// An item of a choice list: the message text cut into items of width
// characters, no more than the field's bits can name (last_index + 1).
// A text names the item that reads the same apart from blanks and case;
// blank items are named by no text.
class ChoiceCodec {
 public:
  ChoiceCodec(std::string_view message_text, int width, int last_index);
  // The items the field offers, for the choice input.
  std::string_view Items() const { return items_; }
  std::string Format(int index) const;
  Parsed Parse(std::string_view text) const;

 private:
  std::string_view items_;
  int width_;
};

// The power-on channel: the 0-based channel index, with the Save flag above
// its bits, as ReadFieldValue packs the two. Any text but a number is Save.
struct PowerOnChannelCodec {
  static constexpr int kSave = 1 << header::kPowerOnChannel.Width();
  int channel_count = 1;  // a number is kept within 1..channel_count
  std::string Format(int value) const;
  Parsed Parse(std::string_view text) const;
};

// The call repeats: a number 0 to 5 with the repeat flag above its bits, as
// ReadFieldValue packs the two; together one item of twelve, the flag
// adding six.
class ChoicePairCodec {
 public:
  static constexpr int kRepeat = 1 << group::kCallRepeats.Width();
  static constexpr int kItemsWithoutRepeat = 6;
  static constexpr int kLastIndex = 0x0F;

  ChoicePairCodec(std::string_view message_text, int width);
  static int ItemOf(int value);
  static int ValueOf(int item);
  std::string Format(int value) const;
  Parsed Parse(std::string_view text) const;

 private:
  ChoiceCodec items_;
};

// The channel's group index, shown and typed as the group number 1 to
// group_count.
struct ChannelGroupCodec {
  int group_count = 1;
  std::string Format(int index) const;
  Parsed Parse(std::string_view text) const;
};

// A DOS date as day, month name and short year ("15-Mar-5"); a month outside
// 1 to 12 shows as nothing, and the short year names 1980 to 2079 only.
struct DateCodec {
  std::string Format(int date) const;
  Parsed Parse(std::string_view text) const;
};

// A selcall address: its five digits, or OFF when the first one is empty.
// OFF or nothing switches it off; a shorter entry is filled up with empty
// digits, and F and O stand for an empty digit as well.
struct SelcallCodec {
  static constexpr std::string_view kCharacters = "0123456789ABCDEF-O";  // what an entry may hold
  std::string Format(int address) const;
  Parsed Parse(std::string_view text) const;
};

// The two display digits; one typed character has a 0 put in front of it.
struct DisplayDigitsCodec {
  std::string Format(int digits) const;
  Parsed Parse(std::string_view text) const;
};

// A 12-bit tone code: off, a DCS code, a non-standard code or a CTCSS tone.
// An invalid code shows as off.
struct ToneCodeCodec {
  std::string Format(int code) const;
  Parsed Parse(std::string_view text) const;
};

}  // namespace pelkova
