#include "print/report_tables.h"

#include "params/field_codecs.h"
#include "params/field_table.h"
#include "params/nearest.h"
#include "params/radio_image.h"
#include "params/signalling_codes.h"
#include "platform/byte_order.h"
#include "platform/date_time.h"

namespace pelkova {
namespace {

constexpr std::string_view kPowerOnSaveText = "Save";
constexpr int kStatusNumberShift = 5;  // of the group's status tone gap byte
constexpr std::string_view kRepeatText = " /R";

std::string Number(int64_t n) { return std::to_string(n); }

}  // namespace

std::string ReportValue(const ReportEntry& entry, const ReportRecords& records, const MessageStore& messages) {
  const FieldDescription& d = FieldAt(entry.field);
  const std::span<const uint8_t> record = d.store == FieldStore::kGroup ? records.group : records.header;
  const uint8_t byte = record[d.offset];
  const int bits = (byte & d.mask) >> d.shift;
  std::string value;
  switch (d.kind) {
    case FieldKind::kDate: {
      DateTimeRecord date;
      UnpackDate(ReadLittle16(record, header::kDate), date);
      value = FormatDate(date, false);
      break;
    }
    case FieldKind::kModel:
    case FieldKind::kFrequencyPlan:
    case FieldKind::kChoice:
      value = messages.ChoiceText(entry.items != 0 ? entry.items : d.message, d.width, d.mask, byte);
      break;
    case FieldKind::kWordNumber:
      value = Number(ReadBig16(record, d.offset));
      break;
    case FieldKind::kPowerOnChannel:
      value = (record[header::kOptions26] & header::kPowerOnSaveBit) != 0 ? std::string(kPowerOnSaveText) : Number(byte + 1);
      break;
    case FieldKind::kBits:
      value = Number(Nearest(bits * d.scale));
      break;
    case FieldKind::kScaled:
      value = Number(Nearest(byte * d.scale));
      break;
    case FieldKind::kDigitCode:
      value = DigitCodeText(ReadBig16(record, d.offset));
      break;
    case FieldKind::kHeaderTone:
      value = ToneNotation(HeaderToneTenths(Read12(record, d.offset)));
      break;
    case FieldKind::kTenths:
      value = ToneNotation(bits);
      break;
    case FieldKind::kGroupTone:
      value = Number(GroupToneHertz(Read12(record, d.offset)));
      break;
    case FieldKind::kSelcall:
      value = FormatSelcall(record, d.offset);
      break;
    case FieldKind::kChoicePair:
      value = Number((record[group::kStatusToneGap] & group::kChoiceMask3) >> kStatusNumberShift);
      if ((record[group::kStatusAndRepeatFlag] & group::kRepeatFlag) != 0) value += kRepeatText;
      break;
    // The channel's fields are printed by the channel line, not by a table.
    case FieldKind::kFrequency:
    case FieldKind::kToneCode:
    case FieldKind::kDisplayDigits:
    case FieldKind::kChannelGroup:
      break;
  }
  return value + std::string(entry.unit);
}

}  // namespace pelkova
