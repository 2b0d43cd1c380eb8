#include "files/image_values.h"

#include <algorithm>
#include <charconv>
#include <cstdio>

#include "channels/channel_records.h"
#include "channels/frequency_plan.h"
#include "files/frequency_cells.h"
#include "files/value_cells.h"
#include "params/field_codecs.h"
#include "params/field_labels.h"
#include "platform/terminal/cp437.h"

namespace pelkova {
namespace {

// The header values that have keys of their own, or follow from the records there are.
constexpr std::array<BitField, 5> kNamedHeaderBits{header::kFrequencyBand, header::kTxPlanBase, header::kRxPlanBase,
                                                   header::kChannelCount, header::kGroupCount};

bool IsChoice(FieldKind kind) {
  return kind == FieldKind::kChoice || kind == FieldKind::kModel || kind == FieldKind::kFrequencyPlan ||
         kind == FieldKind::kChoicePair;
}

std::string Label(int field, const MessageStore& messages) { return Cp437TextToUtf8(FieldLabel(field, messages)); }

struct ListContext {
  const FrequencyPlan& plan;
  const MessageStore& messages;
  int channels;
  int groups;
  int decimals;
};

void AddFields(std::vector<ImageValue>& values, ValuePlace place, int number, Record record,
               const FieldRecords& records, const ListContext& list) {
  for (const int field : FieldsOf(record)) {
    const FieldDescription& d = FieldAt(field);
    const int value = ReadFieldValue(d, records);
    std::string cell;
    if (d.kind == FieldKind::kFrequency) {
      const Direction direction = d.transmit ? Direction::kTransmit : Direction::kReceive;
      const uint8_t base = static_cast<uint8_t>(d.also[0].Read(records.header));
      cell = FrequencyCell(list.plan, direction, base, StoredFrequency::OfValue(value), list.decimals);
    } else {
      cell = FieldCell(d, value, ContextOf(d, list.messages, list.channels, list.groups));
    }
    values.push_back({place, number, std::string(d.key), Label(field, list.messages), cell});
  }
}

}  // namespace

std::vector<int> FieldsOf(Record record) {
  std::vector<int> fields;
  for (int field = 0; field < kFieldCount; ++field) {
    if (FieldAt(field).value.record == record) fields.push_back(field);
  }
  return fields;
}

FieldContext ContextOf(const FieldDescription& d, const MessageStore& messages, int channels, int groups) {
  FieldContext context;
  if (IsChoice(d.kind)) context.items = messages.MessageText(d.message);
  context.channel_count = channels;
  context.group_count = groups;
  return context;
}

std::vector<uint8_t> OtherBitsMask(Record record) {
  std::vector<uint8_t> mask(RecordSize(record), 0xFF);
  auto clear = [&mask](const BitField& bits) {
    for (size_t at = 0; at < mask.size(); ++at) mask[at] &= static_cast<uint8_t>(~bits.BitsIn(at));
  };
  for (int field = 0; field < kFieldCount; ++field) {
    const FieldDescription& d = FieldAt(field);
    if (d.value.record == record) clear(d.value);
    if (d.flag.Present() && d.flag.record == record) clear(d.flag);
  }
  if (record == Record::kHeader) {
    for (const BitField& bits : kNamedHeaderBits) clear(bits);
  }
  return mask;
}

std::string HexByte(int value) {
  char text[8];
  std::snprintf(text, sizeof text, "0x%02X", value & 0xFF);
  return text;
}

std::string OtherBitsText(Record record, std::span<const uint8_t> bytes) {
  const std::vector<uint8_t> mask = OtherBitsMask(record);
  std::string text;
  for (size_t at = 0; at < mask.size(); ++at) {
    const int bits = bytes[at] & mask[at];
    if (bits == 0) continue;
    if (!text.empty()) text += ' ';
    text += std::to_string(at) + ":" + HexByte(bits);
  }
  return text.empty() ? "none" : text;
}

bool ReadOtherBits(Record record, std::string_view text, std::span<uint8_t> bytes, std::string& reason) {
  const std::vector<uint8_t> mask = OtherBitsMask(record);
  std::vector<uint8_t> bits(mask.size(), 0);
  text = TrimBlanks(text);
  if (text != "none") {
    for (size_t from = 0; from < text.size();) {
      const size_t end = std::min(text.find(' ', from), text.size());
      const std::string_view item = text.substr(from, end - from);
      from = text.find_first_not_of(' ', end);
      if (from == std::string_view::npos) from = text.size();
      // The item's end stands for a missing colon, so that the pointer to it stays in the item.
      const size_t colon = std::min(item.find(':'), item.size());
      size_t at = 0;
      const auto parsed = std::from_chars(item.data(), item.data() + colon, at);
      const std::optional<int> value =
          colon == item.size() ? std::nullopt : ReadSmallNumber(item.substr(colon + 1), 0xFF);
      if (parsed.ec != std::errc() || parsed.ptr != item.data() + colon || !value) {
        reason = "\"" + std::string(item) + "\" is not byte:bits, as 27:0x80";
        return false;
      }
      if (at >= mask.size() || (*value & ~mask[at]) != 0) {
        reason = "byte " + std::to_string(at) + " has " +
                 (at < mask.size() && mask[at] != 0 ? "only the bits " + HexByte(mask[at]) : std::string("no bits")) +
                 " that no value covers";
        return false;
      }
      bits[at] = static_cast<uint8_t>(*value);
    }
  }
  for (size_t at = 0; at < mask.size(); ++at) bytes[at] = static_cast<uint8_t>((bytes[at] & ~mask[at]) | bits[at]);
  return true;
}

std::optional<int> ReadSmallNumber(std::string_view text, int max) {
  text = TrimBlanks(text);
  int base = 10;
  if (text.size() > 2 && (text.starts_with("0x") || text.starts_with("0X"))) {
    text.remove_prefix(2);
    base = 16;
  }
  int value = 0;
  const auto parsed = std::from_chars(text.data(), text.data() + text.size(), value, base);
  if (text.empty() || parsed.ec != std::errc() || parsed.ptr != text.data() + text.size() || value > max) {
    return std::nullopt;
  }
  return value;
}

bool GroupListIsRebuilt(const RadioImage& image) {
  WorkingCopies working;
  LoadWorkingCopies(image, working, 0);
  const GroupList list = BuildGroupList(image, working.WorkingGroup, 0);
  if (list.groups.size() != static_cast<size_t>(image.GroupCount())) return false;
  for (int g = 0; g < image.GroupCount(); ++g) {
    const std::span<const uint8_t> group = image.Group(g);
    if (!std::equal(group.begin(), group.end(), list.groups[static_cast<size_t>(g)].begin())) return false;
  }
  for (int c = 0; c < image.ChannelCount(); ++c) {
    if (list.channel_groups.at(static_cast<size_t>(c)) != channel::kGroupIndex.Read(image.Channel(c))) return false;
  }
  return true;
}

std::vector<ImageValue> ListImageValues(const RadioImage& image, const FieldMaskBits& mask,
                                        const MessageStore& messages, int frequency_decimals) {
  const std::span<const uint8_t> header = image.Bytes().first(kHeaderSize);
  const int channels = image.ChannelCount();
  const int groups = image.GroupCount();
  FrequencyPlan plan;
  plan.FollowImage(header);
  const ListContext list{plan, messages, channels, groups, frequency_decimals};
  std::vector<ImageValue> values;

  AddFields(values, ValuePlace::kGeneral, 0, Record::kHeader, {header, {}, {}}, list);
  const auto general = [&](std::string_view key, std::string label, std::string cell) {
    values.push_back({ValuePlace::kGeneral, 0, std::string(key), std::move(label), std::move(cell)});
  };
  general(kFrequencyBandKey, "band of the frequencies: 0 66-88, 1 132-174, 2 390-520 MHz",
          std::to_string(header::kFrequencyBand.Read(header)));
  general(kTxPlanBaseKey, "plan base of the TX frequencies", HexByte(header::kTxPlanBase.Read(header)));
  general(kRxPlanBaseKey, "plan base of the RX frequencies", HexByte(header::kRxPlanBase.Read(header)));
  general(kOtherBitsKey, "bits no value covers: byte:bits", OtherBitsText(Record::kHeader, header));
  if (!GroupListIsRebuilt(image)) {
    general(kGroupListKey, "the groups as the image holds them: not rebuilt on import", std::string(kGroupListKept));
  }

  for (int field = 0; field < kTemplateFields; ++field) {
    values.push_back({ValuePlace::kTemplate, 0, std::string(FieldAt(field).key), Label(field, messages),
                      std::string(FieldBit(mask, field) ? kEditable : kLocked)});
  }
  for (int g = 0; g < groups; ++g) {
    const std::span<const uint8_t> group = image.Group(g);
    AddFields(values, ValuePlace::kGroup, g + 1, Record::kGroup, {header, group, {}}, list);
    values.push_back({ValuePlace::kGroup, g + 1, std::string(kOtherBitsKey), "bits no value covers: byte:bits",
                      OtherBitsText(Record::kGroup, group)});
  }
  for (int c = 0; c < channels; ++c) {
    AddFields(values, ValuePlace::kChannel, c + 1, Record::kChannel, {header, {}, image.Channel(c)}, list);
  }
  return values;
}

}  // namespace pelkova
