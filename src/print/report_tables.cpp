/*
 * Turns a report entry into its printed text: the field's description reads the stored bits, the
 * style or a choice list shapes them, padding follows and the unit comes last.
 */
#include "print/report_tables.h"

#include "params/field_values.h"

namespace pelkova {
namespace {

constexpr std::string_view kRepeatText = " /R";

std::string CallRepeatsText(const FieldDescription& d, const FieldRecords& records) {
  std::string text = std::to_string(d.value.Read(records.Of(d.value.record)));
  if (d.flag.Read(records.Of(d.flag.record)) != 0) text += kRepeatText;
  return text;
}

}  // namespace

std::string ReportValue(const ReportEntry& entry, const ReportRecords& records, const MessageStore& messages) {
  const FieldDescription& d = FieldAt(entry.field);
  const FieldRecords from{records.header, records.group, {}};
  std::string value;
  if (entry.style == ReportStyle::kCallRepeats) {
    value = CallRepeatsText(d, from);
  } else {
    // The entry's own list wins: label 291 names list 183, whatever its field names. With 0 on
    // both sides the formatter gets an empty list.
    const int items = entry.items != 0 ? entry.items : d.message;
    const FieldContext context{items != 0 ? messages.MessageText(items) : std::string_view{}};
    value = FormatFieldValue(d, ReadFieldValue(d, from), context);
  }
  // Only the value is padded, not the unit: at width 5, 0.5 gets two blanks in front and then "
  // sec".
  if (value.size() < entry.width) value.insert(0, entry.width - value.size(), ' ');
  return value + std::string(entry.unit);
}

}  // namespace pelkova
