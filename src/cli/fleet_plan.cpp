/*
 * Turns a table of units into one checked radio image per row, or into faults that name the row
 * and, where known, the column. PlanReader first lists the template's values and findings, then
 * reads the header, which settles what each column sets. Each row after it becomes a text form
 * document laid over the template, and the image that results is checked. A faulty header ends the
 * reading, a faulty row does not, and values that must be unique are compared last, once no fault
 * is left to confuse them.
 */
#include "cli/fleet_plan.h"

#include <algorithm>
#include <charconv>
#include <map>
#include <optional>

#include "channels/frequency_plan.h"
#include "channels/image_checks.h"
#include "files/csv.h"
#include "files/frequency_cells.h"
#include "files/image_values.h"
#include "files/text_form.h"
#include "params/field_codecs.h"

namespace pelkova {
namespace {

// Where a column puts its value.
struct ColumnKey {
  ValuePlace place = ValuePlace::kGeneral;
  int number = 0;  // the group or channel, from 1
  std::string key;
};

// "g3.key" and "ch12.key" name a group's and a channel's value; anything
// else a value of the header.
ColumnKey ParseColumn(std::string_view name) {
  // The number must fill the whole space between prefix and dot: "g3.key" gives group 3, while
  // "g3x.key" stops at the x and is kept whole as a header key. The range is not checked here, so
  // "g0.key" comes back as group 0 for ReadHeader to refuse.
  for (const auto& [prefix, place] : {std::pair{std::string_view("ch"), ValuePlace::kChannel},
                                      std::pair{std::string_view("g"), ValuePlace::kGroup}}) {
    const size_t dot = name.find('.');
    if (!name.starts_with(prefix) || dot == std::string_view::npos || dot == prefix.size()) continue;
    int number = 0;
    const char* first = name.data() + prefix.size();
    const char* last = name.data() + dot;
    const auto [end, error] = std::from_chars(first, last, number);
    if (error == std::errc() && end == last) return {place, number, std::string(name.substr(dot + 1))};
  }
  return {ValuePlace::kGeneral, 0, std::string(name)};
}

// Line numbers of the document built for one row: a "key = value" entry
// carries its column, a channel's row of the table the channel.
constexpr int kChannelLine = 100000;

// The cast matters where char is signed: the bytes of a UTF-8 letter would be negative there and
// fail the comparison with 0x20.
bool IsUnitNameCharacter(char c) { return static_cast<unsigned char>(c) >= 0x20 && c != '/' && c != 0x7F; }

// Returns an empty text for a usable name. "." and ".." pass the character test but mean folders
// in a path, so they are refused by name.
std::string UnitNameFault(std::string_view name) {
  if (name.empty()) return "the unit has no name";
  if (!std::all_of(name.begin(), name.end(), IsUnitNameCharacter) || name == "." || name == "..") {
    return "\"" + std::string(name) + "\" cannot name the unit's backup files: no \"/\" and no control characters";
  }
  return {};
}

// Serves one table: Read is called once and adds to the plan it was given. The template, mask,
// messages and plan are held by reference and must outlive the reader. names_ and columns_ run
// parallel to the fields of a row, so one index serves all three.
class PlanReader {
 public:
  PlanReader(std::string_view file_name, const RadioImage& base, const FieldMaskBits& base_mask,
             const MessageStore& messages, FleetPlan& plan)
      : file_name_(file_name), base_(base), base_mask_(base_mask), messages_(messages), plan_(plan) {
    // BaseCell later feeds these listed cells back in for channels a row does not name, so a
    // frequency shortened here would change a channel nobody asked to change. The decimals
    // therefore follow the frequency plan of the template's own header.
    FrequencyPlan frequencies;
    frequencies.FollowImage(base.Bytes().first(kHeaderSize));
    base_values_ = ListImageValues(base, base_mask, messages, ExactDecimals(frequencies));
    base_findings_ = CheckImage(base, messages, true);
  }

  void Read(std::string_view csv) {
    const CsvTable table = ReadCsv(csv);
    if (!table.error.empty()) return Fault(table.error_row, "", table.error);
    if (table.rows.empty()) return Fault(1, "", "no header row: the first row names the columns, unit first");
    if (!ReadHeader(table.rows.front())) return;
    // Goes on after a faulty row, so that one reading reports the faults of all the rows.
    for (auto row = table.rows.begin() + 1; row != table.rows.end(); ++row) ReadUnit(*row);
    if (plan_.units.empty() && plan_.faults.empty()) Fault(1, "", "no unit: one row per radio follows the header");
    if (plan_.faults.empty()) CheckUnique();
  }

 private:
  void Fault(int row, std::string_view column, std::string_view reason) {
    std::string text = file_name_ + ":" + std::to_string(row) + ":";
    if (!column.empty()) text += std::string(column) + ":";
    plan_.faults.push_back(text + " " + std::string(reason));
  }

  bool ReadHeader(const CsvRow& header) {
    for (size_t i = 0; i < header.fields.size(); ++i) {
      const std::string name(TrimBlanks(header.fields[i]));
      if (std::find(names_.begin(), names_.end(), name) != names_.end())
        Fault(header.number, name, "a column given twice");
      // Added even when the column is at fault, to keep the index equal to the field's. The unit
      // column gets an entry too, which ReadUnit skips.
      names_.push_back(name);
      columns_.push_back(ParseColumn(name));
      const ColumnKey& column = columns_.back();
      if (name == kUnitColumn) {
        unit_column_ = i;
      } else if (column.place == ValuePlace::kGroup && (column.number < 1 || column.number > base_.GroupCount())) {
        Fault(header.number, name, "the template holds groups 1 to " + std::to_string(base_.GroupCount()));
      } else if (column.place == ValuePlace::kChannel && (column.number < 1 || column.number > base_.ChannelCount())) {
        Fault(header.number, name, "the template holds channels 1 to " + std::to_string(base_.ChannelCount()));
      } else if (column.place == ValuePlace::kChannel && !IsBaseValue(column)) {
        Fault(header.number, name, "no such channel value (ch<N>.KEY with a key of [channels])");
      }
    }
    if (!unit_column_) Fault(header.number, "", "no \"unit\" column: it names the radio of each row");
    // Nothing but the header has been read by now, so any fault in the plan is the header's.
    return plan_.faults.empty();
  }

  // Needed for channel keys because ChannelTable fills a column for every channel, and BaseCell
  // would find nothing for an unknown key. A wrong header or group key is left to
  // ReadImageDocument, which faults it on the rows that give it a value.
  bool IsBaseValue(const ColumnKey& column) const {
    return std::any_of(base_values_.begin(), base_values_.end(), [&column](const ImageValue& value) {
      return value.place == column.place && value.number == column.number && value.key == column.key;
    });
  }

  void ReadUnit(const CsvRow& row) {
    // Earlier rows may have left faults in the plan, so this row is judged by whether the count
    // grows.
    const size_t faults_before = plan_.faults.size();
    // A row shorter than the header reads as if its missing cells were empty.
    const auto field = [&row](size_t i) { return i < row.fields.size() ? row.fields[i] : std::string(); };
    const std::string name(TrimBlanks(field(*unit_column_)));
    if (const std::string fault = UnitNameFault(name); !fault.empty()) Fault(row.number, kUnitColumn, fault);
    for (const FleetUnit& unit : plan_.units) {
      if (unit.name == name)
        Fault(row.number, kUnitColumn, "unit " + name + " is on row " + std::to_string(unit.row) + " too");
    }

    // The row as a text form document: only the values it gives, the rest from the template.
    TextDocument document;
    TextSection general;
    general.name = std::string(kGeneralSection);
    // One section for each group of the template, used or not, so that group N is found at index N
    // - 1. ReadHeader has already kept N between 1 and the group count.
    std::vector<TextSection> groups(static_cast<size_t>(base_.GroupCount()));
    for (size_t g = 0; g < groups.size(); ++g) {
      groups[g].name = std::string(kGroupSection);
      groups[g].number = static_cast<int>(g) + 1;
    }
    std::map<int, std::map<std::string, TextCell>> channel_cells;
    for (size_t i = 0; i < columns_.size(); ++i) {
      if (i == *unit_column_) continue;
      const std::string text = field(i);
      // An empty cell leaves the template's value.
      if (TrimBlanks(text).empty()) continue;
      std::string reason;
      const std::optional<TextCell> cell = ReadTextCell(text, reason);
      if (!cell) {
        Fault(row.number, names_[i], reason);
        continue;
      }
      const ColumnKey& column = columns_[i];
      // The column's position from 1 travels as the entry's line number, and ColumnOf turns it
      // back into the column's name.
      const int line = static_cast<int>(i) + 1;
      if (column.place == ValuePlace::kGeneral) general.entries.push_back({line, column.key, *cell});
      if (column.place == ValuePlace::kGroup)
        groups[static_cast<size_t>(column.number - 1)].entries.push_back({line, column.key, *cell});
      if (column.place == ValuePlace::kChannel) channel_cells[column.number][column.key] = *cell;
    }
    document.sections.push_back(std::move(general));
    for (TextSection& group : groups) document.sections.push_back(std::move(group));
    if (!channel_cells.empty()) document.sections.push_back(ChannelTable(channel_cells));
    // A row with a bad name or cell is not built, since the values left out would bring faults
    // that only follow from the first.
    if (plan_.faults.size() != faults_before) return;

    TextFormRead read = ReadImageDocument(document, base_, base_mask_, messages_, PlanBases::kKeepTheBase);
    for (const TextFault& fault : read.faults) Fault(row.number, ColumnOf(fault), fault.reason);
    if (!read.faults.empty()) return;
    // An error refuses the unit even if the template has the same one; a warning is passed on only
    // when the template does not have an equal one.
    bool refused = false;
    for (const Finding& finding : CheckImage(read.image, messages_, true)) {
      const std::string text = FindingSubject(finding) + ": " + FindingText(finding, messages_);
      if (finding.severity == Severity::kError) {
        Fault(row.number, "", text);
        refused = true;
      } else if (std::find(base_findings_.begin(), base_findings_.end(), finding) == base_findings_.end()) {
        plan_.warnings.push_back(file_name_ + ":" + std::to_string(row.number) + ": " + text);
      }
    }
    if (!refused) plan_.units.push_back({name, row.number, read.image});
  }

  // The channel table of a row: the columns it sets, every channel the
  // template's values but where the row gives its own.
  TextSection ChannelTable(const std::map<int, std::map<std::string, TextCell>>& given) const {
    TextSection table;
    table.name = std::string(kChannelSection);
    for (const auto& [number, cells] : given) {
      for (const auto& [key, cell] : cells) {
        // The table has one set of columns for all channels. If a row gives ch2.tx_frequency and
        // ch5.rx_frequency, both keys become columns, and channel 2 takes its rx_frequency from
        // the template.
        if (std::find(table.columns.begin(), table.columns.end(), key) == table.columns.end())
          table.columns.push_back(key);
      }
    }
    for (int c = 1; c <= base_.ChannelCount(); ++c) {
      TextRow row;
      row.line = kChannelLine + c;
      for (const std::string& key : table.columns) {
        const auto own = given.find(c);
        if (own != given.end() && own->second.contains(key)) {
          row.cells.push_back(own->second.at(key));
          continue;
        }
        row.cells.push_back(BaseCell(ValuePlace::kChannel, c, key));
      }
      table.rows.push_back(std::move(row));
    }
    return table;
  }

  // Gives an empty cell when the template has no such value or its text cannot be read back.
  TextCell BaseCell(ValuePlace place, int number, std::string_view key) const {
    for (const ImageValue& value : base_values_) {
      if (value.place != place || value.number != number || value.key != key) continue;
      std::string reason;
      if (const std::optional<TextCell> cell = ReadTextCell(value.cell, reason)) return *cell;
    }
    return {};
  }

  // The column a fault of the row's document is about.
  std::string ColumnOf(const TextFault& fault) const {
    if (fault.line >= 1 && static_cast<size_t>(fault.line) <= names_.size())
      return names_[static_cast<size_t>(fault.line - 1)];
    if (fault.line > kChannelLine) return "ch" + std::to_string(fault.line - kChannelLine) + "." + fault.key;
    return fault.key;
  }

  // A value the table gives for identity must not repeat: two radios with one address are a fault on the air.
  void CheckUnique() {
    // Compares the values in the built images, not the text of the cells: 101 and 0101 are the
    // same number, and a unit whose cell is empty counts with the template's value. emplace keeps
    // the first holder, so a third unit with the value is also reported against the first. The
    // pointers stay valid because no unit is added here.
    for (size_t i = 0; i < columns_.size(); ++i) {
      if (!MustBeUnique(names_[i])) continue;
      std::map<std::string, const FleetUnit*> seen;
      for (const FleetUnit& unit : plan_.units) {
        const std::string value = UnitCell(unit, columns_[i]);
        const auto [first, added] = seen.emplace(value, &unit);
        if (!added) {
          Fault(unit.row, names_[i],
                value + " is unit " + first->second->name + "'s too (row " + std::to_string(first->second->row) +
                    "): each radio needs its own");
        }
      }
    }
  }

  std::string UnitCell(const FleetUnit& unit, const ColumnKey& column) const {
    for (const ImageValue& value : ListImageValues(unit.image, base_mask_, messages_)) {
      if (value.place == column.place && value.number == column.number && value.key == column.key) return value.cell;
    }
    return {};
  }

  std::string file_name_;
  const RadioImage& base_;
  const FieldMaskBits& base_mask_;
  const MessageStore& messages_;
  FleetPlan& plan_;
  std::vector<ImageValue> base_values_;
  // The template's own warnings are its business (pelkova check), not each unit's.
  std::vector<Finding> base_findings_;
  std::vector<std::string> names_;
  std::vector<ColumnKey> columns_;
  // ReadUnit uses it without a test, which holds because a header without the column is a fault
  // and Read stops there.
  std::optional<size_t> unit_column_;
};

}  // namespace

// Goes through ParseColumn so that the key counts for any group number, while the same key under a
// channel does not.
bool MustBeUnique(std::string_view column_key) {
  const ColumnKey column = ParseColumn(column_key);
  return (column.place == ValuePlace::kGeneral && column.key == "radio_id_number") ||
         (column.place == ValuePlace::kGroup && column.key == "selcall_own_address");
}

FleetPlan ReadFleetPlan(std::string_view file_name, std::string_view csv, const RadioImage& base,
                        const FieldMaskBits& base_mask, const MessageStore& messages) {
  FleetPlan plan;
  PlanReader(file_name, base, base_mask, messages, plan).Read(csv);
  return plan;
}

}  // namespace pelkova
