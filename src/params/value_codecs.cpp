/*
 * Converts stored field values to screen text and back. The Parse methods check the notation where
 * the field restricts it, then let a reader turn the text into a number, and finally limit or
 * refuse that number; a caller must check Accepted before using the value. Format and Parse of a
 * codec form a pair and have to change together, or a shown text no longer reads back. Two codecs
 * build on others: the call repeats on the choice list and the group number on the step count.
 */
#include "params/value_codecs.h"

#include <algorithm>

#include "forms/choice_input.h"
#include "params/field_codecs.h"
#include "params/nearest.h"
#include "params/signalling_codes.h"
#include "platform/date_time.h"
#include "platform/files/dos_path.h"
#include "platform/num_str.h"

namespace pelkova {
namespace {

// A typed number above this is more than any field can hold; it ends at the maximum.
constexpr int64_t kLargestEntry = 65535;
constexpr int kDigitCodeLength = 4;
constexpr int kDisplayDigitsLength = 2;
constexpr std::string_view kSaveText = "Save";

// The 0 only fills the place of a value and must not be stored.
constexpr Parsed Refused(Refusal why) { return {0, why}; }

// The maximum first: a field whose maximum lies below its minimum (no groups) ends at the minimum.
int Limit(int64_t v, int min, int max) {
  // With min 1 and max 0 an entry of 3 goes to 0 and then to 1. std::clamp requires min not to
  // exceed max, so it cannot stand in here. The narrowing to int comes last, when the value is
  // already within int limits.
  if (v > max) v = max;
  if (v < min) v = min;
  return static_cast<int>(v);
}

// Digits only, or nothing: the screen's number fields take no other characters.
bool IsNumberEntry(std::string_view text) { return text.empty() || IsDecimalNumber(text); }

// Characters are replaced one for one, so a length check on the result holds for the typed text as
// well.
std::string Upper(std::string_view text) {
  std::string upper(text);
  for (char& c : upper) c = DosUpper(c);
  return upper;
}

// An empty text passes, which is how empty entries get through to the readers.
bool OnlyOf(std::string_view text, std::string_view allowed) {
  return std::ranges::all_of(text, [allowed](char c) { return allowed.find(c) != std::string_view::npos; });
}

}  // namespace

std::string StepsCodec::Format(int count) const { return std::to_string(Nearest(count * scale)); }

// The negated comparison also catches a scale that is not a number, and it keeps the division
// below from dividing by zero.
Parsed StepsCodec::Parse(std::string_view text) const {
  // Without a scale no text turns back into a count.
  if (!IsNumberEntry(text) || !(scale > 0)) return Refused(Refusal::kNotInNotation);
  const int64_t n = EnteredNumber(text);
  // With scale 10, "57" gives 5.7 and so 6 steps. An entry above kLargestEntry takes max directly
  // without being divided, and an empty one counts as 0 and rises to min.
  return {Limit(n > kLargestEntry ? max : Nearest(static_cast<double>(n) / scale), min, max)};
}

std::string TenthsCodec::Format(int count) const { return OneDecimal(count * scale); }

Parsed TenthsCodec::Parse(std::string_view text) const {
  const std::optional<double> entered = ReadDecimal(text);
  if (!entered || !(scale > 0)) return Refused(Refusal::kNotInNotation);
  // The limits are applied before rounding, so a huge entry is never converted to an int it does
  // not fit. At scale 0.1, ".25" gives 2.5 and so 3, while "9" gives 90 and ends at a max of 10.
  double y = *entered / scale;
  if (y > max) y = max;
  if (y < min) y = min;
  return {static_cast<int>(Nearest(y))};
}

std::string WordCodec::Format(int value) const { return std::to_string(value); }

Parsed WordCodec::Parse(std::string_view text) const {
  if (!IsNumberEntry(text)) return Refused(Refusal::kNotInNotation);
  // 70000 ends at 65535, and an empty text gives 0.
  return {Limit(EnteredNumber(text), 0, 0xFFFF)};
}

std::string DigitCodeCodec::Format(int value) const { return DigitCodeText(static_cast<uint16_t>(value)); }

Parsed DigitCodeCodec::Parse(std::string_view text) const {
  // Blanks come from the shown form of a code without decimal digits.
  if (!OnlyOf(text, "0123456789 ") || text.size() > kDigitCodeLength) return Refused(Refusal::kNotInNotation);
  // Fewer than four digits fill the low nibbles: "7" gives 0x0007.
  return {ReadDigitCode(text)};
}

std::string HeaderToneCodec::Format(int divider) const {
  return ToneNotation(HeaderToneTenths(static_cast<uint16_t>(divider)));
}

Parsed HeaderToneCodec::Parse(std::string_view text) const {
  // The blank has to be allowed because Format pads tones below 100 Hz, as in " 67.0".
  if (!OnlyOf(text, "0123456789. ")) return Refused(Refusal::kNotInNotation);
  // The tone is limited, not the divider, so an empty entry becomes 15.4 Hz before the conversion.
  // "999" becomes 250.3 Hz and gives 251.
  return {HeaderToneDivider(std::clamp(ReadToneEntry(text), kLowestHeaderTone, kHighestHeaderTone))};
}

std::string GroupToneCodec::Format(int divider) const {
  return std::to_string(GroupToneHertz(static_cast<uint16_t>(divider)));
}

Parsed GroupToneCodec::Parse(std::string_view text) const {
  if (!IsNumberEntry(text)) return Refused(Refusal::kNotInNotation);
  const int64_t n = EnteredNumber(text);
  // This check comes before the conversion, so a 0 from an empty entry never reaches
  // GroupToneDivider and the cast to int cannot overflow.
  if (n < kLowestGroupTone || n > kHighestGroupTone) return Refused(Refusal::kOutOfRange);
  // 300 Hz gives 1680 and 3000 Hz gives 168; the clamp keeps rounding at these ends from leaving
  // the divider's range.
  return {std::clamp<int>(GroupToneDivider(static_cast<int>(n)), kLowestGroupToneDivider, kHighestGroupToneDivider)};
}

// The codec keeps a view of the message text, not a copy, so that text must outlive it.
ChoiceCodec::ChoiceCodec(std::string_view message_text, int width, int last_index)
    : items_(message_text), width_(width) {
  // A message with more items than the bits can hold would otherwise let
  // the choice spill into the neighbouring bits.
  const size_t items = static_cast<size_t>(last_index) + 1;
  // With width 6 and last index 3 at most 24 characters remain. A width of 0 would cut everything
  // away, so the text is then left whole.
  if (width > 0) items_ = items_.substr(0, std::min(items_.size(), items * static_cast<size_t>(width)));
}

std::string ChoiceCodec::Format(int index) const { return ChoiceItem(items_, width_, index); }

Parsed ChoiceCodec::Parse(std::string_view text) const {
  const std::string_view wanted = TrimBlanks(text);
  // Without this an empty entry would match the first blank item, since both sides are trimmed
  // before they are compared.
  if (wanted.empty()) return Refused(Refusal::kNoSuchItem);
  for (int i = 0; i < ChoiceCount(items_, width_); ++i) {
    // If two items read the same, the lower index wins.
    if (EqualIgnoringCase(TrimBlanks(ChoiceItem(items_, width_, i)), wanted)) return {i};
  }
  return Refused(Refusal::kNoSuchItem);
}

std::string PowerOnChannelCodec::Format(int value) const {
  // The flag decides alone; the channel bits below it are not shown, so they cannot be recovered
  // from the text.
  if ((value & kSave) != 0) return std::string(kSaveText);
  return std::to_string((value & (kSave - 1)) + 1);
}

Parsed PowerOnChannelCodec::Parse(std::string_view text) const {
  // This takes in the word Save itself and leaves the channel bits 0.
  if (!IsDecimalNumber(text)) return {kSave};
  // An image without channels still offers channel 1.
  return {Limit(EnteredNumber(text), 1, std::max(channel_count, 1)) - 1};
}

ChoicePairCodec::ChoicePairCodec(std::string_view message_text, int width) : items_(message_text, width, kLastIndex) {}

// 2 with the flag is item 8. This and ValueOf undo each other only for numbers 0 to 5: a bare 6
// also lands on item 6, which ValueOf turns into 0 with the flag.
int ChoicePairCodec::ItemOf(int value) {
  return (value & (kRepeat - 1)) + ((value & kRepeat) != 0 ? kItemsWithoutRepeat : 0);
}

int ChoicePairCodec::ValueOf(int item) {
  return item < kItemsWithoutRepeat ? item : (item - kItemsWithoutRepeat) | kRepeat;
}

std::string ChoicePairCodec::Format(int value) const { return items_.Format(ItemOf(value)); }

Parsed ChoicePairCodec::Parse(std::string_view text) const {
  const Parsed item = items_.Parse(text);
  // A refusal is passed on unchanged, so its placeholder value is never taken for an item.
  return item.Accepted() ? Parsed{ValueOf(item.value)} : item;
}

std::string ChannelGroupCodec::Format(int index) const { return std::to_string(index + 1); }

Parsed ChannelGroupCodec::Parse(std::string_view text) const {
  // The step codec with scale 1 limits the number to 1 up to group_count. Even with no groups it
  // ends at 1, so the index never falls below 0.
  const Parsed number = StepsCodec{1, group_count, 1}.Parse(text);
  return number.Accepted() ? Parsed{number.value - 1} : number;
}

std::string DateCodec::Format(int date) const {
  DateTimeRecord record;
  // 0x326F unpacks to year 25 after 1980, month 3 and day 15, shown as 15-Mar-5.
  UnpackDate(static_cast<uint16_t>(date), record);
  return FormatDate(record, false);
}

Parsed DateCodec::Parse(std::string_view text) const {
  DateTimeRecord record;
  if (!ReadShortDate(text, record)) return Refused(Refusal::kNotInNotation);
  return {PackDate(record)};
}

std::string SelcallCodec::Format(int address) const { return FormatSelcall(address); }

Parsed SelcallCodec::Parse(std::string_view text) const {
  // The allowed characters are capitals only, so the text must be raised before it is checked for
  // "off" to be accepted.
  const std::string entry = Upper(text);
  if (entry.size() > kSelcallLength || !OnlyOf(entry, kCharacters)) return Refused(Refusal::kNotInNotation);
  // "123" gives 0x123FF, the missing digits filled with F, and an empty text switches the address
  // off.
  return {ReadSelcall(entry)};
}

std::string DisplayDigitsCodec::Format(int digits) const { return FormatDisplayDigits(static_cast<uint8_t>(digits)); }

Parsed DisplayDigitsCodec::Parse(std::string_view text) const {
  const std::string entry = Upper(text);
  // The empty digit is typed as a dash here: "E-" gives 0xEF, but an F is refused.
  if (entry.size() > kDisplayDigitsLength || !OnlyOf(entry, kSelcallDigits)) return Refused(Refusal::kNotInNotation);
  return {ReadDisplayDigits(entry)};
}

std::string ToneCodeCodec::Format(int code) const { return FormatToneCode(static_cast<uint16_t>(code)); }

Parsed ToneCodeCodec::Parse(std::string_view text) const {
  const ToneEntry entry = ReadToneCodeEntry(Upper(text));
  // There is no check of the characters beforehand, so any text the reader cannot match, such as
  // "124", is refused as an unknown code. The code is used only if the reader marked it valid.
  if (!entry.valid) return Refused(Refusal::kNoSuchCode);
  return {entry.code};
}

}  // namespace pelkova
