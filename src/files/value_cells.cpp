#include "files/value_cells.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "params/field_codecs.h"
#include "platform/files/dos_path.h"
#include "platform/terminal/cp437.h"

namespace pelkova {
namespace {

std::string_view Unit(const FieldDescription& d) { return TrimBlanks(d.unit); }

// The text without the field's unit after it.
std::string_view WithoutUnit(const FieldDescription& d, std::string_view text) {
  text = TrimBlanks(text);
  const std::string_view unit = Unit(d);
  if (!unit.empty() && text.size() >= unit.size() && EqualIgnoringCase(text.substr(text.size() - unit.size()), unit)) {
    text = TrimBlanks(text.substr(0, text.size() - unit.size()));
  }
  return text;
}

// The shown text: the codec's, trimmed, with the unit; a character that
// would part the line is no part of it (the stored bits say what it is).
std::string ShownText(const FieldDescription& d, int value, const FieldContext& context) {
  std::string text = Cp437TextToUtf8(TrimBlanks(FormatFieldValue(d, value, context)));
  if (!text.empty() && !Unit(d).empty()) text.append(" ").append(Unit(d));
  std::replace_if(text.begin(), text.end(), IsTextFormMark, '_');
  return text;
}

bool IsNumberKind(FieldKind kind) {
  switch (kind) {
    case FieldKind::kBits:
    case FieldKind::kScaled:
    case FieldKind::kTenths:
    case FieldKind::kWordNumber:
    case FieldKind::kDigitCode:
    case FieldKind::kHeaderTone:
    case FieldKind::kGroupTone:
    case FieldKind::kPowerOnChannel:
    case FieldKind::kChannelGroup: return true;
    default: return false;
  }
}

std::string Number(double x) {
  char text[32];
  std::snprintf(text, sizeof text, "%g", x);
  return text;
}

std::string Items(const FieldContext& context, int width, int count) {
  std::string items;
  for (int i = 0; i < count && width > 0; ++i) {
    const std::string_view item = TrimBlanks(context.items.substr(
        std::min(context.items.size(), static_cast<size_t>(i * width)), static_cast<size_t>(width)));
    if (item.empty()) continue;
    if (!items.empty()) items += ", ";
    items += Cp437TextToUtf8(item);
  }
  return items;
}

// What the field takes, for a refusal.
std::string Allowed(const FieldDescription& d, const FieldContext& context) {
  const std::string unit = Unit(d).empty() ? "" : " " + std::string(Unit(d));
  switch (d.kind) {
    case FieldKind::kBits:
    case FieldKind::kScaled:
    case FieldKind::kTenths: {
      std::string text = "from " + Number(d.min * d.scale) + " to " + Number(d.max * d.scale) + unit;
      if (d.scale != 1) text += " in steps of " + Number(d.scale);
      return text;
    }
    case FieldKind::kWordNumber: return "a number from 0 to 65535";
    case FieldKind::kDigitCode: return "four digits";
    case FieldKind::kHeaderTone: return "a tone from 15.4 to 250.3 Hz";
    case FieldKind::kGroupTone: return "a tone from 300 to 3000 Hz";
    case FieldKind::kPowerOnChannel: return "Save, or a channel from 1 to " + std::to_string(context.channel_count);
    case FieldKind::kChannelGroup: return "a group from 1 to " + std::to_string(context.group_count);
    case FieldKind::kDate: return "a date written as 15-Mar-5";
    case FieldKind::kSelcall: return "OFF, or up to five digits of 0-9 and A-E (F for an empty one)";
    case FieldKind::kDisplayDigits: return "two of 0-9, A-E and -";
    case FieldKind::kToneCode: return "OFF, a CTCSS tone (67.0 or its name) or a DCS code (D023)";
    case FieldKind::kChoicePair: return "one of " + Items(context, d.width, ChoicePairCodec::kLastIndex + 1);
    case FieldKind::kModel:
    case FieldKind::kFrequencyPlan:
    case FieldKind::kChoice: return "one of " + Items(context, d.width, d.value.Max() + 1);
    case FieldKind::kFrequency: break;
  }
  return {};
}

CellValue Refuse(std::string reason) { return {0, std::move(reason)}; }

// A text without stored bits as the screen's codec reads it.
struct TextReading {
  std::optional<std::string> bytes;  // the text in the radio's characters; nothing where it has others
  Parsed parsed;                     // the codec's reading of the bytes, the unit left out
};

TextReading ReadText(const FieldDescription& d, std::string_view text, const FieldContext& context) {
  TextReading reading{Utf8ToCp437Text(text), {}};
  if (reading.bytes) reading.parsed = ParseFieldValue(d, WithoutUnit(d, *reading.bytes), context);
  return reading;
}

}  // namespace

int FieldValueBits(const FieldDescription& d) { return d.value.Width() + (d.flag.Present() ? d.flag.Width() : 0); }

int RawDigits(int bits) { return (bits + 3) / 4; }

void StoreFieldValue(const FieldDescription& d, int value, std::span<uint8_t> record) {
  d.value.Write(record, value & ((1 << d.value.Width()) - 1));
  if (d.flag.Present()) d.flag.Write(record, value >> d.value.Width());
}

std::string FieldCell(const FieldDescription& d, int value, const FieldContext& context) {
  std::string shown = ShownText(d, value, context);
  // The text alone does where the codec reads it back as the value. The
  // rounding check of ReadFieldCell cannot part a number from the text it
  // shows, and its refusals would be written for every value for nothing.
  const TextReading back = ReadText(d, shown, context);
  const bool fixed = back.bytes && back.parsed.Accepted() && back.parsed.value == value;
  return WriteTextCell(std::move(shown), fixed ? std::nullopt : std::optional<uint32_t>(value),
                       RawDigits(FieldValueBits(d)));
}

CellValue ReadFieldCell(const FieldDescription& d, const TextCell& cell, const FieldContext& context) {
  if (cell.raw) {
    const uint32_t limit = (uint32_t{1} << FieldValueBits(d)) - 1;
    if (*cell.raw > limit) {
      return Refuse("the stored bits of this value are at most " +
                    WriteTextCell("", limit, RawDigits(FieldValueBits(d))));
    }
    const int raw = static_cast<int>(*cell.raw);
    const std::string shown = ShownText(d, raw, context);
    if (!cell.text.empty() && !EqualIgnoringCase(TrimBlanks(cell.text), shown)) {
      return Refuse("the text and the stored bits disagree: the bits show as \"" + shown +
                    "\"; give the text alone, or the bits with their text");
    }
    return {raw, {}};
  }
  const TextReading read = ReadText(d, cell.text, context);
  if (!read.bytes) return Refuse("\"" + cell.text + "\" holds a character the radio's texts do not have");
  const Parsed& parsed = read.parsed;
  if (!parsed.Accepted()) return Refuse("\"" + cell.text + "\" is not " + Allowed(d, context));
  if (IsNumberKind(d.kind)) {
    // A number the screen would round or bring into range is not what the file says.
    const std::optional<double> typed = ReadDecimal(WithoutUnit(d, *read.bytes));
    const std::string shown = ShownText(d, parsed.value, context);
    const std::optional<double> stored = ReadDecimal(WithoutUnit(d, shown));
    if (typed && stored && std::fabs(*typed - *stored) > 1e-9) {
      return Refuse("\"" + cell.text + "\" would be stored as " + shown + ": the field takes " + Allowed(d, context));
    }
  }
  return {parsed.value, {}};
}

}  // namespace pelkova
