/*
 * Turns stored bits into a field's number and that number into text or back, and judges whether
 * the number is one the field allows. ReadFieldValue supplies the number that FormatFieldValue and
 * InFieldRange take. Formatting and parsing both go through WithCodec, the one place that pairs a
 * kind with its codec, and InFieldRange formats some kinds itself to see whether anything would be
 * shown. The context must therefore be filled in for the range check too.
 */
#include "params/field_values.h"

#include "params/field_codecs.h"
#include "params/signalling_codes.h"

namespace pelkova {
namespace {

// A frequency is read through the frequency plan, which the codecs here do not hold.
struct WithoutPlan {
  // Formats to nothing and refuses all text, with the same two calls as the real codecs so that
  // the generic lambdas compile for it.
  std::string Format(int) const { return {}; }
  Parsed Parse(std::string_view) const { return {0, Refusal::kNotInNotation}; }
};

// Calls use(codec) with the codec of the field's kind.
template <typename Use>
auto WithCodec(const FieldDescription& d, const FieldContext& context, Use use) {
  // All branches must return the same type, since the return type is deduced. The codec is a
  // temporary that lives only for the call, so use must not keep a reference to it.
  switch (d.kind) {
    case FieldKind::kDate: return use(DateCodec{});
    case FieldKind::kModel:
    case FieldKind::kFrequencyPlan:
    case FieldKind::kChoice: return use(ChoiceCodec(context.items, d.width, d.value.Max()));
    case FieldKind::kWordNumber: return use(WordCodec{});
    case FieldKind::kPowerOnChannel: return use(PowerOnChannelCodec{context.channel_count});
    case FieldKind::kBits:
    case FieldKind::kScaled: return use(StepsCodec{d.min, d.max, d.scale});
    case FieldKind::kDigitCode: return use(DigitCodeCodec{});
    case FieldKind::kHeaderTone: return use(HeaderToneCodec{});
    case FieldKind::kTenths: return use(TenthsCodec{d.min, d.max, d.scale});
    case FieldKind::kGroupTone: return use(GroupToneCodec{});
    case FieldKind::kSelcall: return use(SelcallCodec{});
    case FieldKind::kChoicePair: return use(ChoicePairCodec(context.items, d.width));
    case FieldKind::kToneCode: return use(ToneCodeCodec{});
    case FieldKind::kDisplayDigits: return use(DisplayDigitsCodec{});
    case FieldKind::kChannelGroup: return use(ChannelGroupCodec{context.group_count});
    case FieldKind::kFrequency: break;
  }
  return use(WithoutPlan{});
}

}  // namespace

std::span<const uint8_t> FieldRecords::Of(Record record) const {
  switch (record) {
    case Record::kHeader: return header;
    case Record::kGroup: return group;
    case Record::kChannel: return channel;
  }
  return {};
}

int ReadFieldValue(const FieldDescription& d, const FieldRecords& records) {
  int value = d.value.Read(records.Of(d.value.record));
  // The flag goes just above the value's own bits. Call repeats take three bits, so a stored 2
  // with the repeat flag set reads as 2 + 8 = 10; a power-on channel takes eight, so its flag
  // counts 256.
  if (d.flag.Present()) value |= d.flag.Read(records.Of(d.flag.record)) << d.value.Width();
  return value;
}

std::string FormatFieldValue(const FieldDescription& d, int value, const FieldContext& context) {
  return WithCodec(d, context, [value](const auto& codec) { return codec.Format(value); });
}

Parsed ParseFieldValue(const FieldDescription& d, std::string_view text, const FieldContext& context) {
  return WithCodec(d, context, [text](const auto& codec) { return codec.Parse(text); });
}

bool InFieldRange(const FieldDescription& d, int value, const FieldContext& context) {
  switch (d.kind) {
    case FieldKind::kBits:
    case FieldKind::kScaled:
    case FieldKind::kTenths: return value >= d.min && value <= d.max;
    // The stored index is 0-based while the minimum is a group number, hence the + 1. With a
    // minimum of 1 and 4 groups, 0 to 3 pass.
    case FieldKind::kChannelGroup: return value + 1 >= d.min && value < context.group_count;
    // With the Save flag set the channel bits are not judged; otherwise the 0-based index must be
    // below the channel count.
    case FieldKind::kPowerOnChannel: return (value & PowerOnChannelCodec::kSave) != 0 || value < context.channel_count;
    case FieldKind::kChoicePair:
      // Six repeat counts: a 6 or 7 would show as an item of the repeat flag that is not set.
      if ((value & (ChoicePairCodec::kRepeat - 1)) >= ChoicePairCodec::kItemsWithoutRepeat) return false;
      // A valid count must still have a visible item in the message text.
      [[fallthrough]];
    case FieldKind::kModel:
    case FieldKind::kFrequencyPlan:
    case FieldKind::kChoice:
    case FieldKind::kDigitCode:
      // A blank item, or a code with a nibble that is no digit.
      return !TrimBlanks(FormatFieldValue(d, value, context)).empty();
    case FieldKind::kHeaderTone: {
      // The limits are tones in tenths, so the stored number is converted before it is compared.
      const int tenths = HeaderToneTenths(static_cast<uint16_t>(value));
      return tenths >= kLowestHeaderTone && tenths <= kHighestHeaderTone;
    }
    case FieldKind::kGroupTone:
      return value == 0 || (value >= kLowestGroupToneDivider && value <= kHighestGroupToneDivider);
    case FieldKind::kToneCode: return ClassifyToneCode(static_cast<uint16_t>(value)) != ToneKind::kInvalid;
    // These kinds accept any number. A new kind without a case of its own would also end up at the
    // return below and be accepted.
    case FieldKind::kDate:
    case FieldKind::kWordNumber:
    case FieldKind::kSelcall:
    case FieldKind::kDisplayDigits:
    case FieldKind::kFrequency: break;
  }
  return true;
}

}  // namespace pelkova
