/*
 * Turns the channel list of a radio image into CSV text and back. Writing cuts the flat list of
 * image values into rows as long as the key list that forms the header. Reading parses the text,
 * matches the header cells to those same keys and builds a text document of one section, which
 * ReadImageDocument then turns into an image. Faults found in cells are gathered over the whole
 * table, and the document is read only when there are none.
 */
#include "files/channel_csv.h"

#include <algorithm>

#include "channels/frequency_plan.h"
#include "files/csv.h"
#include "files/frequency_cells.h"
#include "files/image_values.h"
#include "params/field_codecs.h"
#include "platform/files/dos_path.h"

namespace pelkova {
namespace {

// The number key comes first because WriteChannelCsv puts the channel number in front of the
// values. The rest must stand in the order in which ListImageValues gives a channel's values.
std::vector<std::string> ChannelKeys() {
  std::vector<std::string> keys{std::string(kChannelNumberKey)};
  for (const int field : FieldsOf(Record::kChannel)) keys.emplace_back(FieldAt(field).key);
  return keys;
}

}  // namespace

std::string WriteChannelCsv(const RadioImage& image, const FieldMaskBits& mask, const MessageStore& messages) {
  FrequencyPlan plan;
  plan.FollowImage(image.Bytes().first(kHeaderSize));
  const std::vector<std::string> keys = ChannelKeys();
  std::string csv = CsvRecord(keys);
  std::vector<std::string> row;
  // A row is done when it is as long as the header, so a channel must yield exactly one value per
  // field; one too few would shift the cells that follow.
  for (const ImageValue& value : ListImageValues(image, mask, messages, ExactDecimals(plan))) {
    if (value.place != ValuePlace::kChannel) continue;
    if (row.empty()) row.push_back(std::to_string(value.number));
    row.push_back(value.cell);
    if (row.size() == keys.size()) {
      csv += CsvRecord(row);
      row.clear();
    }
  }
  return csv;
}

TextFormRead ReadChannelCsv(std::string_view text, const RadioImage& base, const FieldMaskBits& base_mask,
                            const MessageStore& messages) {
  TextFormRead failed;
  const CsvTable table = ReadCsv(text);
  // A syntax error refuses the whole text, although the table still holds the rows before it.
  if (!table.error.empty()) {
    failed.faults.push_back({table.error_row, "", table.error});
    return failed;
  }
  if (table.rows.empty()) {
    failed.faults.push_back({1, "", "no header row: the first row names the columns, as ch,tx_frequency,..."});
    return failed;
  }
  const std::vector<std::string> keys = ChannelKeys();
  const CsvRow& header = table.rows.front();
  std::vector<std::string> notes;
  // The columns that hold channel values, by the key they name.
  std::vector<size_t> used;
  TextSection section;
  section.name = std::string(kChannelSection);
  section.line = header.number;
  section.columns_line = header.number;
  // used[n] is the CSV position of section.columns[n]: "rx_frequency,Notes,TX_FREQUENCY" gives
  // used 0 and 2. The key's own spelling is stored, not the header's.
  for (size_t i = 0; i < header.fields.size(); ++i) {
    const std::string_view name = TrimBlanks(header.fields[i]);
    const auto key =
        std::find_if(keys.begin(), keys.end(), [name](const std::string& k) { return EqualIgnoringCase(k, name); });
    if (key == keys.end()) {
      notes.push_back("column \"" + std::string(name) + "\" holds no channel value: left out");
      continue;
    }
    used.push_back(i);
    section.columns.push_back(*key);
  }
  for (auto row = table.rows.begin() + 1; row != table.rows.end(); ++row) {
    TextRow cells;
    cells.line = row->number;
    for (size_t n = 0; n < used.size(); ++n) {
      // A spreadsheet leaves the cells at the end of a short row out.
      const std::string field = used[n] < row->fields.size() ? row->fields[used[n]] : std::string();
      std::string reason;
      const std::optional<TextCell> cell = ReadTextCell(field, reason);
      if (!cell) failed.faults.push_back({row->number, section.columns[n], reason});
      // An unreadable cell still gets an empty one, which keeps the row aligned with its columns
      // while the loop looks for more faults.
      cells.cells.push_back(cell.value_or(TextCell{}));
    }
    section.rows.push_back(std::move(cells));
  }
  if (!failed.faults.empty()) return failed;
  TextDocument document;
  document.sections.push_back(std::move(section));
  TextFormRead read = ReadImageDocument(document, base, base_mask, messages, PlanBases::kKeepTheBase);
  // The column notes go in front of those from ReadImageDocument.
  read.notes.insert(read.notes.begin(), notes.begin(), notes.end());
  return read;
}

}  // namespace pelkova
