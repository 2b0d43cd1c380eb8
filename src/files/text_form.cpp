/*
 * Turns a radio image and its template mask into a text of sections and back. Writing sorts one
 * list of values by section and measures the widths before it lays out a line. Reading takes
 * sections, counts, header, groups, channels and template in that order, building records in
 * buffers that start from the base image or, past its end, from a fresh record. Faults gather in
 * one list, so a run can report many, and the image is assembled only while the list is empty.
 * Frequencies wait until the whole table is read, because their stored form hangs on the plan
 * base.
 */
#include "files/text_form.h"

#include <algorithm>
#include <map>
#include <optional>

#include "channels/channel_records.h"
#include "channels/frequency_plan.h"
#include "channels/frequency_text.h"
#include "files/frequency_cells.h"
#include "files/image_values.h"
#include "files/value_cells.h"
#include "params/field_codecs.h"
#include "params/working_copies.h"

namespace pelkova {
namespace {

constexpr std::string_view kGeneral = kGeneralSection;
constexpr std::string_view kTemplate = "template";
constexpr std::string_view kGroup = kGroupSection;
constexpr std::string_view kChannels = kChannelSection;
// More values left out than this are counted rather than named.
constexpr size_t kListedMissing = 6;
// The plan base counts steps of 1024 in the divider: a divider of 74000 gives 74000 >> 10 = 72. In
// a stored offset the same step is worth half as much, 512.
constexpr int kBaseShift = 10;
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// Columns a UTF-8 text takes: one for each character.
size_t Width(std::string_view text) {
  // Bytes of the form 10xxxxxx continue a character and are not counted, so the two bytes C3 A9
  // take one column.
  return static_cast<size_t>(std::count_if(text.begin(), text.end(), [](char c) { return (c & 0xC0) != 0x80; }));
}

// The text, then blanks to the width. Every cell of an export passes here:
// it appends in place rather than building a string of its own.
void AppendPadded(std::string& out, std::string_view text, size_t width) {
  // The min keeps the unsigned subtraction from wrapping when the text is wider than the column;
  // such a text goes out whole, without blanks.
  out.append(text).append(width - std::min(width, Width(text)), ' ');
}

// "key = value   # label" lines, the values and the comments aligned. With
// key_of, each line is "key_of = the value's key": the template's lines.
void WriteEntries(std::string& out, const std::vector<const ImageValue*>& values, const ValueLabels& labels,
                  std::string_view key_of = {}) {
  // The widths need a pass of their own, since the longest key or cell may stand in the last line.
  // With key_of the value's key moves to the right of the equals sign, so it is measured as the
  // cell.
  size_t key_width = 0;
  size_t cell_width = 0;
  for (const ImageValue* v : values) {
    key_width = std::max(key_width, key_of.empty() ? v->key.size() : key_of.size());
    cell_width = std::max(cell_width, Width(key_of.empty() ? v->cell : v->key));
  }
  for (const ImageValue* v : values) {
    const std::string_view key = key_of.empty() ? std::string_view(v->key) : key_of;
    const std::string_view cell = key_of.empty() ? std::string_view(v->cell) : std::string_view(v->key);
    AppendPadded(out, key, key_width);
    out += " = ";
    AppendPadded(out, cell, cell_width);
    out.append("  # ").append(labels.Of(*v)) += '\n';
  }
}

void WriteChannels(std::string& out, const std::vector<const ImageValue*>& values, const ValueLabels& value_labels) {
  // The values must be complete, one for each of these fields for each channel: the loops below
  // step by fields.size() and index at + i without a check. Column 0 is the channel number, so
  // field i stands in column i + 1.
  const std::vector<int>& fields = FieldsOf(Record::kChannel);
  std::vector<std::string> columns{std::string(kChannelNumberKey)};
  std::vector<std::string_view> labels{"channel number"};
  for (const int field : fields) columns.emplace_back(FieldAt(field).key);
  for (size_t i = 0; i < fields.size(); ++i) {
    // A label is looked up through a value, so the first channel's value with that key serves for
    // the column. Without a match the label stays empty.
    const auto it =
        std::find_if(values.begin(), values.end(), [&](const ImageValue* v) { return v->key == columns[i + 1]; });
    labels.push_back(it != values.end() ? value_labels.Of(**it) : std::string_view());
  }
  // The values come a channel at a time, in the order of the fields.
  std::vector<size_t> widths;
  size_t legend_width = 0;
  for (const std::string& column : columns) {
    widths.push_back(column.size());
    legend_width = std::max(legend_width, column.size());
  }
  for (size_t at = 0; at < values.size(); at += fields.size()) {
    // The number is taken from the first value of the channel's run; the others of the run belong
    // to the same channel.
    widths[0] = std::max(widths[0], std::to_string(values[at]->number).size());
    for (size_t i = 0; i < fields.size(); ++i) widths[i + 1] = std::max(widths[i + 1], Width(values[at + i]->cell));
  }
  out += "# The columns:\n";
  for (size_t i = 0; i < columns.size(); ++i) {
    out += "#   ";
    AppendPadded(out, columns[i], legend_width);
    out.append("  ").append(labels[i]) += '\n';
  }
  // One line of the table: cell(i) for each column, the last one unpadded.
  auto line = [&](const auto& cell) {
    // Width 0 for the last column means no padding, which keeps blanks off the ends of the lines.
    for (size_t i = 0; i < columns.size(); ++i) {
      if (i != 0) out += " | ";
      AppendPadded(out, cell(i), i + 1 < columns.size() ? widths[i] : 0);
    }
    out += '\n';
  };
  line([&](size_t i) -> std::string_view { return columns[i]; });
  for (size_t at = 0; at < values.size(); at += fields.size()) {
    const std::string number = std::to_string(values[at]->number);
    // Here i is a column while the values start at column 1, hence at + i - 1.
    line([&](size_t i) -> std::string_view { return i == 0 ? std::string_view(number) : values[at + i - 1]->cell; });
  }
}

// ---- reading

struct Faults {
  // A reference to the list in the result, so that a fault added here is seen by the tests of
  // result_.faults in Read and Sort.
  std::vector<TextFault>& list;
  void Add(int line, std::string_view key, std::string reason) {
    list.push_back({line, std::string(key), std::move(reason)});
  }
};

// The entries of a section by key, each key once; the keys are the document's.
using EntryMap = std::map<std::string_view, const TextEntry*>;

EntryMap EntriesByKey(const TextSection& section, Faults& faults) {
  EntryMap entries;
  for (const TextEntry& entry : section.entries) {
    // The first entry with a key stays in the map and later ones become faults that name the first
    // line. The map holds views and pointers into the section, so the document must outlive it.
    const auto [it, added] = entries.emplace(entry.key, &entry);
    if (!added)
      faults.Add(entry.line, entry.key, "given twice (first on line " + std::to_string(it->second->line) + ")");
  }
  return entries;
}

// A linear search over the fields of one record; a key of another record is not accepted, so a
// channel's key in [general] is reported as unknown.
bool IsFieldKey(Record record, std::string_view key) {
  const std::vector<int>& fields = FieldsOf(record);
  return std::any_of(fields.begin(), fields.end(), [key](int field) { return FieldAt(field).key == key; });
}

// One direction of one channel, until the plan base is known.
struct PendingFrequency {
  int line = 0;
  std::string key;
  FrequencyRead read;
};

// Reads one document into the result it is given. An object serves for one Read: its section
// pointers, counts and pending frequencies are filled on the way and not cleared. The base, the
// messages, the result and the document are held by reference or pointer and must outlive the
// call.
class TextFormReader {
 public:
  TextFormReader(const RadioImage& base, const FieldMaskBits& base_mask, const MessageStore& messages,
                 PlanBases plan_bases, TextFormRead& result)
      : base_(base),
        messages_(messages),
        keep_base_plan_(plan_bases == PlanBases::kKeepTheBase),
        result_(result),
        faults_{result.faults} {
    // The base's locks stand unless the document has a [template], which replaces them.
    result_.mask = base_mask;
    WorkingCopies fresh;
    FieldMaskBits unused{};
    RadioImage empty;
    // Resetting an empty image is used only to get a fresh group and a fresh channel record;
    // ReadGroups and ReadChannels start from them where the document holds more records than the
    // base.
    ResetImage(true, empty, fresh, unused);
    fresh_group_ = fresh.WorkingGroup;
    fresh_channel_ = fresh.WorkingChannel;
  }

  void Read(const TextDocument& document) {
    // With the sections themselves in doubt, faults in their contents could mislead, so reading
    // stops here.
    if (!Sort(document)) return;
    ReadCounts();
    // A copy of the base's header takes the changes. The new counts go in at once, so that the
    // header agrees with the records when the image is assembled.
    header_.assign(base_.Bytes().begin(), base_.Bytes().begin() + kHeaderSize);
    header::kChannelCount.Write(header_, channels_);
    header::kGroupCount.Write(header_, groups_);
    ReadGeneral();
    ReadGroups();
    ReadChannels();
    ReadTemplate();
    // Up to here faults only add up, so one run reports those of all sections. Past this line the
    // code relies on their absence, for instance on a table having a row for each channel.
    if (!result_.faults.empty()) return;
    Assemble();
  }

 private:
  // Each section in its place; false when the sections themselves are wrong.
  bool Sort(const TextDocument& document) {
    for (const TextSection& section : document.sections) {
      // Finds the pointer that keeps a section allowed once; null means a group or an unknown
      // name. A second section of the same name is reported with the line of the first.
      const TextSection** single = section.name == kGeneral    ? &general_
                                   : section.name == kTemplate ? &template_
                                   : section.name == kChannels ? &channel_table_
                                                               : nullptr;
      if (single != nullptr) {
        if (section.number != 0) faults_.Add(section.line, "", "[" + section.name + "] has no number");
        if (*single != nullptr) {
          faults_.Add(section.line, "",
                      "[" + section.name + "] given twice (first on line " + std::to_string((*single)->line) + ")");
        }
        *single = &section;
      } else if (section.name == kGroup) {
        group_sections_.push_back(&section);
      } else {
        faults_.Add(section.line, "",
                    "no section [" + section.name +
                        "]: the sections are [general], [template], "
                        "[group N] and [channels]");
      }
    }
    for (size_t i = 0; i < group_sections_.size(); ++i) {
      // Only the first wrong number is reported, since those after it are often wrong for the same
      // reason. For sections 1, 3, 4 the fault falls on the 3, which should be group 2.
      if (group_sections_[i]->number != static_cast<int>(i) + 1) {
        faults_.Add(group_sections_[i]->line, "",
                    "the groups are numbered 1, 2, 3 ... in order: this is group " + std::to_string(i + 1));
        break;
      }
    }
    // The fault points at the first group beyond the limit, not at the first group of the
    // document.
    if (group_sections_.size() > kMaxGroups) {
      faults_.Add(group_sections_[kMaxGroups]->line, "", "an image holds at most 16 groups");
    }
    return result_.faults.empty();
  }

  void ReadCounts() {
    // Sections of the document set the counts and the base image does so only where there are
    // none: one [group 1] makes an image of one group even if the base holds five.
    groups_ = group_sections_.empty() ? base_.GroupCount() : static_cast<int>(group_sections_.size());
    channels_ = channel_table_ == nullptr ? base_.ChannelCount() : static_cast<int>(channel_table_->rows.size());
    if (channel_table_ != nullptr && (channels_ < kMinChannels || channels_ > kMaxChannels)) {
      faults_.Add(channel_table_->line, "",
                  "an image holds 1 to 255 channels, this table " + std::to_string(channels_));
      // Clamped although the fault is already noted, so that the rest can be read and checked with
      // a count an image can have. An empty table goes on as one channel.
      channels_ = std::clamp(channels_, kMinChannels, kMaxChannels);
    }
  }

  // The counts are those of the new image, not of the base, so ReadCounts must have run before a
  // cell is read.
  FieldContext Context(const FieldDescription& d) const { return ContextOf(d, messages_, channels_, groups_); }

  void Note(std::string_view where, const std::vector<std::string>& missing) {
    if (missing.empty()) return;
    std::string note(where);
    // Six missing values are listed by key, seven become a count. The note is no fault and does
    // not stop the reading.
    if (missing.size() > kListedMissing) {
      note += ": " + std::to_string(missing.size()) + " values not given, taken from the base image";
    } else {
      note += ": not given, taken from the base image: ";
      for (size_t i = 0; i < missing.size(); ++i) note += (i == 0 ? "" : ", ") + missing[i];
    }
    result_.notes.push_back(note);
  }

  // The fields of one record from "key = value" entries; the rest stays as the record has it.
  void ReadFields(Record record, const EntryMap& entries, std::span<uint8_t> bytes, std::vector<std::string>& missing) {
    for (const int field : FieldsOf(record)) {
      const FieldDescription& d = FieldAt(field);
      const auto it = entries.find(d.key);
      if (it == entries.end()) {
        missing.emplace_back(d.key);
        continue;
      }
      const CellValue value = ReadFieldCell(d, it->second->value, Context(d));
      // A refused cell leaves the record's bytes as they were and the loop goes on, so the other
      // fields of the record are still checked.
      if (!value.Accepted()) {
        faults_.Add(it->second->line, d.key, value.reason);
        continue;
      }
      StoreFieldValue(d, value.value, bytes);
    }
  }

  // The keys in others are those that the caller reads itself, outside the field table; leaving
  // one out would report a valid line as unknown.
  void UnknownKeys(const EntryMap& entries, Record record, const std::vector<std::string_view>& others,
                   std::string_view section) {
    for (const auto& [key, entry] : entries) {
      if (IsFieldKey(record, key) || std::find(others.begin(), others.end(), key) != others.end()) continue;
      faults_.Add(entry->line, key, "no such value in [" + std::string(section) + "]");
    }
  }

  void ReadGeneral() {
    if (general_ == nullptr) return;
    const auto entries = EntriesByKey(*general_, faults_);
    UnknownKeys(entries, Record::kHeader,
                {kFrequencyBandKey, kTxPlanBaseKey, kRxPlanBaseKey, kOtherBitsKey, kGroupListKey}, kGeneral);
    std::vector<std::string> missing;
    // Writes straight into header_, where the counts already are; the entries that are no fields
    // follow below.
    ReadFields(Record::kHeader, entries, header_, missing);
    Note("[general]", missing);
    const auto entry = [&entries](std::string_view key) -> const TextEntry* {
      const auto it = entries.find(key);
      return it == entries.end() ? nullptr : it->second;
    };
    if (const TextEntry* band = entry(kFrequencyBandKey)) {
      const std::optional<int> value = ReadSmallNumber(band->value.text, header::kFrequencyBand.Max());
      // The band and the plan bases are only remembered here. PlaceFrequencies writes them to the
      // header, because it must tell a written value from one it may choose.
      if (value) band_ = *value;
      if (!value) faults_.Add(band->line, band->key, "\"" + band->value.text + "\" is not a band from 0 to 3");
    }
    for (const auto& [key, base] : {std::pair{kTxPlanBaseKey, &tx_base_}, std::pair{kRxPlanBaseKey, &rx_base_}}) {
      if (const TextEntry* given = entry(key)) {
        const std::optional<int> value = ReadSmallNumber(given->value.text, 0xFF);
        if (value) *base = *value;
        if (!value) faults_.Add(given->line, key, "\"" + given->value.text + "\" is not a plan base from 0x00 to 0xFF");
      }
    }
    if (const TextEntry* bits = entry(kOtherBitsKey)) {
      std::string reason;
      if (!ReadOtherBits(Record::kHeader, bits->value.text, header_, reason))
        faults_.Add(bits->line, bits->key, reason);
    }
    if (const TextEntry* list = entry(kGroupListKey)) {
      // Anything but "kept" and "rebuilt" is a fault; without the entry the list is rebuilt, as
      // keep_group_list_ starts out false.
      if (TrimBlanks(list->value.text) == kGroupListKept) {
        keep_group_list_ = true;
      } else if (TrimBlanks(list->value.text) != "rebuilt") {
        faults_.Add(list->line, list->key, "\"" + list->value.text + "\" is not kept or rebuilt");
      }
    }
  }

  void ReadGroups() {
    for (int g = 0; g < groups_; ++g) {
      // A group that the base has starts as its copy, a further one as a fresh record: with 2
      // groups in the base and 3 in the document, the third is fresh.
      const std::span<const uint8_t> from =
          g < base_.GroupCount() ? base_.Group(g) : std::span<const uint8_t>(fresh_group_);
      GroupRecord group{};
      std::copy(from.begin(), from.end(), group.begin());
      if (!group_sections_.empty()) {
        const TextSection& section = *group_sections_[static_cast<size_t>(g)];
        const auto entries = EntriesByKey(section, faults_);
        const std::string name = "[group " + std::to_string(g + 1) + "]";
        // Takes the brackets off, "[group 2]" to "group 2", because UnknownKeys puts its own
        // around the name.
        UnknownKeys(entries, Record::kGroup, {kOtherBitsKey}, name.substr(1, name.size() - 2));
        std::vector<std::string> missing;
        ReadFields(Record::kGroup, entries, group, missing);
        const auto bits = entries.find(kOtherBitsKey);
        if (bits != entries.end()) {
          std::string reason;
          if (!ReadOtherBits(Record::kGroup, bits->second->value.text, group, reason)) {
            faults_.Add(bits->second->line, kOtherBitsKey, reason);
          }
        }
        Note(name, missing);
      }
      // Pushed in the order of the groups even when faults were found, so that index g stays group
      // g + 1.
      groups_read_.push_back(group);
    }
  }

  void ReadChannels() {
    // Built by position in fields, so it is empty when there is no table; ReadChannelRow, its one
    // reader, is called only with a table.
    std::vector<int> column_of_field;  // by position in FieldsOf(kChannel); -1 when not given
    const std::vector<int>& fields = FieldsOf(Record::kChannel);
    int number_column = -1;
    if (channel_table_ != nullptr) {
      const std::vector<std::string>& columns = channel_table_->columns;
      for (size_t i = 0; i < columns.size(); ++i) {
        if (columns[i] == kChannelNumberKey) {
          number_column = static_cast<int>(i);
        } else if (!IsFieldKey(Record::kChannel, columns[i])) {
          faults_.Add(channel_table_->columns_line, columns[i], "no such column of [channels]");
        }
        // Looks only at the columns before this one, so the first of two equal names passes and
        // the second is reported.
        if (std::count(columns.begin(), columns.begin() + static_cast<long>(i), columns[i]) != 0) {
          faults_.Add(channel_table_->columns_line, columns[i], "a column given twice");
        }
      }
      std::vector<std::string> missing;
      for (const int field : fields) {
        const auto it = std::find(columns.begin(), columns.end(), FieldAt(field).key);
        column_of_field.push_back(it == columns.end() ? -1 : static_cast<int>(it - columns.begin()));
        if (it == columns.end()) missing.emplace_back(FieldAt(field).key);
      }
      Note("[channels]", missing);
    }
    for (int c = 0; c < channels_; ++c) {
      // As with the groups, channels past the end of the base start as fresh records, and fields
      // without a column keep what the record starts with.
      const std::span<const uint8_t> from =
          c < base_.ChannelCount() ? base_.Channel(c) : std::span<const uint8_t>(fresh_channel_);
      ChannelRecord record{};
      std::copy(from.begin(), from.end(), record.begin());
      // The count can exceed the rows, as an empty table is clamped to one channel; the test keeps
      // that channel from reading a row that is not there.
      if (channel_table_ != nullptr && static_cast<size_t>(c) < channel_table_->rows.size()) {
        ReadChannelRow(channel_table_->rows[static_cast<size_t>(c)], c, fields, column_of_field, number_column, record);
      }
      channels_read_.push_back(record);
    }
    // Transmit must come first: that call also chooses the band and writes it to the header, from
    // which the receive call sets up its plan.
    PlaceFrequencies(Direction::kTransmit, header::kTxPlanBase, tx_base_);
    PlaceFrequencies(Direction::kReceive, header::kRxPlanBase, rx_base_);
  }

  void ReadChannelRow(const TextRow& row, int c, const std::vector<int>& fields,
                      const std::vector<int>& column_of_field, int number_column, ChannelRecord& record) {
    // The number column may be left out. Where it is given it must match the row's place: the
    // third row has to say 3, so a row moved or lost is noticed and not stored as another channel.
    if (number_column >= 0) {
      const std::optional<int> number = ReadSmallNumber(row.cells[static_cast<size_t>(number_column)].text, 9999);
      if (!number || *number != c + 1) {
        faults_.Add(row.line, kChannelNumberKey,
                    "this row is channel " + std::to_string(c + 1) +
                        ": channels are "
                        "numbered 1, 2, 3 ... in the order of the rows");
      }
    }
    for (size_t i = 0; i < fields.size(); ++i) {
      if (column_of_field[i] < 0) continue;
      const FieldDescription& d = FieldAt(fields[i]);
      // The column index is not checked against the row, so each row must have a cell for each
      // column of the table.
      const TextCell& cell = row.cells[static_cast<size_t>(column_of_field[i])];
      if (d.kind == FieldKind::kFrequency) {
        const Direction direction = d.transmit ? Direction::kTransmit : Direction::kReceive;
        // The channel and its line go into one list and the cell into the other, both on the same
        // side, 0 for transmit and 1 for receive. Index i must mean the same frequency in both.
        pending_[direction == Direction::kTransmit ? 0 : 1].push_back({c, {row.line, std::string(d.key), {}}});
        pending_cells_[direction == Direction::kTransmit ? 0 : 1].push_back(cell);
        continue;
      }
      const CellValue value = ReadFieldCell(d, cell, Context(d));
      if (!value.Accepted()) {
        faults_.Add(row.line, d.key, value.reason);
        continue;
      }
      StoreFieldValue(d, value.value, record);
    }
  }

  // The band of the image: as written, else the band of the first transmit
  // frequency typed in MHz, as the screen's first entry would choose it; a
  // channel list keeps the base's band while its frequencies lie in it.
  void ChooseBand() {
    // A written band wins over whatever the frequencies say.
    if (band_) return header::kFrequencyBand.Write(header_, *band_);
    FrequencyPlan plan;
    plan.FollowImage(header_);
    std::optional<double> first;
    bool all_in_base_band = true;
    for (const TextCell& cell : pending_cells_[0]) {
      const FrequencyEntry entry = ReadFrequencyEntry(cell.text);
      // Raw cells have no say, and neither do entries of another kind; without a single fitting
      // transmit entry the band of the header stays.
      if (cell.raw || entry.kind != FrequencyEntry::kInBand) continue;
      if (!first) first = entry.hz;
      all_in_base_band = all_in_base_band && entry.band == plan.FrequencyBand();
    }
    // With PlanBases::kKeepTheBase the band changes only if at least one of these entries lies
    // outside the base's band, and then the first entry decides, not the one that lies outside.
    if (first && !(keep_base_plan_ && all_in_base_band)) header::kFrequencyBand.Write(header_, ClassifyBand(*first));
  }

  // Works in two passes over one direction. The first reads the cells and finds the lowest and
  // highest divider, the second stores them against the plan base chosen in between. One pass
  // would not do, since the last row may hold the lowest frequency and move the base for the rows
  // before it.
  void PlaceFrequencies(Direction d, const BitField& base_bits, std::optional<int> given) {
    if (d == Direction::kTransmit) ChooseBand();
    FrequencyPlan plan;
    plan.FollowImage(header_);
    const size_t side = d == Direction::kTransmit ? 0 : 1;
    // The base the cells are read with, and the one from which moved is counted later: the
    // document's if given, else the header's.
    const uint8_t written = static_cast<uint8_t>(given.value_or(base_bits.Read(header_)));
    std::optional<int64_t> lowest;
    int64_t highest = 0;
    for (size_t i = 0; i < pending_[side].size(); ++i) {
      PendingFrequency& pending = pending_[side][i].second;
      pending.read = ReadFrequencyCell(plan, d, written, pending_cells_[side][i]);
      if (!pending.read.reason.empty()) {
        faults_.Add(pending.line, pending.key, pending.read.reason);
      } else if (pending.read.kind == FrequencyRead::kDivider) {
        // Only cells that gave a divider count towards the range; refused and stored ones have no
        // part in choosing the base.
        lowest = std::min(lowest.value_or(pending.read.divider), pending.read.divider);
        highest = std::max(highest, pending.read.divider);
      }
    }
    // The base image's plan base stays where it can hold every channel.
    if (!given && keep_base_plan_) {
      // Tries the old base, lowered if the lowest channel needs it, against the highest divider.
      // If that fits, given is set as though the document had written the base, and the lines
      // below lower it in the same way. If not, given stays empty and the plan starts at the
      // lowest channel.
      const int kept = lowest ? std::min<int>(written, static_cast<int>(*lowest >> kBaseShift)) : written;
      if (!lowest || OffsetFrom(static_cast<uint8_t>(kept), highest)) given = written;
    }
    // The plan base follows the lowest channel, as the screen moves it down;
    // without one written it starts there, as after a fresh plan.
    int base = given ? *given : lowest ? static_cast<int>(*lowest >> kBaseShift) : written;
    // A base that was given can only go down. With dividers 74000 and 76000 a given 74 becomes 72,
    // as 74000 >> 10 = 72, and a given 70 stays; with no base given the result is 72.
    if (given && lowest) base = std::min<int>(base, static_cast<int>(*lowest >> kBaseShift));
    // A table without this frequency column leaves the header's base alone, because the channels
    // keep their stored offsets from it.
    if (channel_table_ == nullptr || !pending_[side].empty() || given) base_bits.Write(header_, base);
    // What a stored offset must gain so that it means the same frequency under the new base: from
    // 74 down to 72 that is 2 << 9 = 1024.
    const int moved = (static_cast<int>(written) - base) << (kBaseShift - 1);
    for (auto& [c, pending] : pending_[side]) {
      // Its fault was added in the first pass; going on would report the cell twice.
      if (!pending.read.reason.empty()) continue;
      const FieldDescription& d_field = FieldAt(d == Direction::kTransmit ? kTxFrequencyField : kRxFrequencyField);
      ChannelRecord& record = channels_read_[static_cast<size_t>(c)];
      if (pending.read.kind == FrequencyRead::kDivider) {
        // Dividers are turned into offsets only now, from the final base. One that lies too far
        // above it has no offset and becomes a fault, with the hint to drop the written base only
        // where there is one.
        const std::optional<StoredFrequency> stored = OffsetFrom(static_cast<uint8_t>(base), pending.read.divider);
        if (!stored) {
          faults_.Add(
              pending.line, pending.key,
              "lies more than 8189 channel steps above the lowest channel: one plan cannot hold both" +
                  std::string(given ? "; leave out " +
                                          std::string(d == Direction::kTransmit ? kTxPlanBaseKey : kRxPlanBaseKey) +
                                          " to let the plan follow the channels"
                                    : ""));
          continue;
        }
        StoreFieldValue(d_field, stored->Value(), record);
        continue;
      }
      StoredFrequency stored = pending.read.stored;
      if (pending.read.kind == FrequencyRead::kStored && stored.offset != channel::kNoFrequency && moved != 0) {
        // An offset taken over as stored has to follow the base, so 100 becomes 1124 when moved is
        // 1024. One of 3100 would become 4124, above 0xFFE or 4094, and is refused. The mark for
        // no frequency is not an offset and stays as it is.
        if (stored.offset + moved > 0xFFE) {
          faults_.Add(pending.line, pending.key,
                      "its stored offset does not fit once the plan base moves down to " + HexByte(base));
          continue;
        }
        stored.offset = static_cast<uint16_t>(stored.offset + moved);
      }
      StoreFieldValue(d_field, stored.Value(), record);
    }
  }

  void ReadTemplate() {
    if (template_ == nullptr) return;
    // A set bit means that the field may be edited. The section lists only the locked fields, so
    // first all 88 are opened; a [template] without entries therefore locks nothing.
    for (int field = 0; field < kTemplateFields; ++field) {
      if (!FieldBit(result_.mask, field)) FlipFieldBit(result_.mask, field);
    }
    std::map<std::string, int> locked;
    for (const TextEntry& entry : template_->entries) {
      if (entry.key != kLocked) {
        faults_.Add(entry.line, entry.key, "[template] holds locked = KEY lines only");
        continue;
      }
      const std::string key(TrimBlanks(entry.value.text));
      int field = 0;
      while (field < kTemplateFields && FieldAt(field).key != key) ++field;
      if (field == kTemplateFields) {
        // The search ends at kTemplateFields, so a key of the field table from beyond that point
        // is refused like an unknown one.
        faults_.Add(entry.line, entry.key, "\"" + key + "\" is no field the template holds");
      } else if (!locked.emplace(key, entry.line).second) {
        faults_.Add(entry.line, entry.key,
                    "\"" + key + "\" locked twice (first on line " + std::to_string(locked[key]) + ")");
      } else {
        // Flipping clears the bit only because it was set above and because locked lets each key
        // through once; a second flip would open the field again.
        FlipFieldBit(result_.mask, field);
      }
    }
  }

  void Assemble() {
    RadioImage& image = result_.image;
    // The header goes in before the records, as it carries the counts of groups and channels they
    // are stored under.
    std::copy(header_.begin(), header_.end(), image.Bytes().begin());
    for (int g = 0; g < groups_; ++g)
      std::copy(groups_read_[static_cast<size_t>(g)].begin(), groups_read_[static_cast<size_t>(g)].end(),
                image.Group(g).begin());
    for (int c = 0; c < channels_; ++c) {
      std::copy(channels_read_[static_cast<size_t>(c)].begin(), channels_read_[static_cast<size_t>(c)].end(),
                image.Channel(c).begin());
    }
    if (!keep_group_list_) Rebuild();
    // Comes last because Rebuild may still change the image, and the checksum has to cover the
    // final bytes.
    image.ComputeChecksum(true);
  }

  void Rebuild() {
    RadioImage& image = result_.image;
    for (int c = 0; c < channels_; ++c) {
      if (channel::kGroupIndex.Read(image.Channel(c)) >= groups_) {
        faults_.Add(channel_table_ != nullptr ? channel_table_->rows[static_cast<size_t>(c)].line : 0, "group_number",
                    "channel " + std::to_string(c + 1) + " names a group this image does not hold");
        return;
      }
    }
    if (GroupListIsRebuilt(image)) return;
    FrequencyPlan plan;
    plan.FollowImage(image.Bytes().first(kHeaderSize));
    WorkingCopies working;
    // Loads the first channel and stores it again unchanged: the storing is what rebuilds the
    // list. The plan must follow the new header, as it is handed to the store. The group count may
    // differ afterwards, so the note reads it from the image.
    LoadWorkingCopies(image, working, 0);
    StoreWorkingCopies(image, working, plan, 0);
    result_.notes.push_back("the group list was rebuilt as storing a channel rebuilds it: " +
                            std::to_string(image.GroupCount()) + " groups");
  }

  // Indexes into the field table, which must stay in step with it: PlaceFrequencies stores both
  // directions through these two fields.
  static constexpr int kTxFrequencyField = 78;
  static constexpr int kRxFrequencyField = 79;

  const RadioImage& base_;
  const MessageStore& messages_;
  // True when the base's band and plan base should be kept as long as the new frequencies allow
  // it.
  const bool keep_base_plan_;
  TextFormRead& result_;
  Faults faults_;
  GroupRecord fresh_group_{};
  ChannelRecord fresh_channel_{};
  const TextSection* general_ = nullptr;
  const TextSection* template_ = nullptr;
  const TextSection* channel_table_ = nullptr;
  std::vector<const TextSection*> group_sections_;
  // Both counts are set by ReadCounts and must not be used before it has run.
  int groups_ = 1;
  int channels_ = 1;
  std::vector<uint8_t> header_;
  std::optional<int> band_;
  std::optional<int> tx_base_;
  std::optional<int> rx_base_;
  bool keep_group_list_ = false;
  std::vector<GroupRecord> groups_read_;
  std::vector<ChannelRecord> channels_read_;
  // By side, 0 for transmit and 1 for receive; the int is the channel's index from 0. The list of
  // cells below runs parallel to it.
  std::array<std::vector<std::pair<int, PendingFrequency>>, 2> pending_;
  std::array<std::vector<TextCell>, 2> pending_cells_;
};

}  // namespace

std::string WriteTextForm(const RadioImage& image, const FieldMaskBits& mask, const MessageStore& messages,
                          std::string_view version) {
  // The lists below hold pointers into this vector, so it must neither change nor go away until
  // the text is written.
  const std::vector<ImageValue> values = ListImageValues(image, mask, messages);
  // The values of each section, sorted out in one pass.
  std::vector<const ImageValue*> general;
  std::vector<const ImageValue*> locked;
  std::vector<std::vector<const ImageValue*>> groups(static_cast<size_t>(image.GroupCount()));
  std::vector<const ImageValue*> channels;
  for (const ImageValue& v : values) {
    switch (v.place) {
      case ValuePlace::kGeneral: general.push_back(&v); break;
      case ValuePlace::kTemplate:
        // Editable fields are left out, because ReadTemplate takes a field that is not listed as
        // editable.
        if (v.cell == kLocked) locked.push_back(&v);
        break;
      // Numbers count from 1 and the lists from 0; at() throws on a group beyond the image's
      // count.
      case ValuePlace::kGroup: groups.at(static_cast<size_t>(v.number - 1)).push_back(&v); break;
      case ValuePlace::kChannel: channels.push_back(&v); break;
    }
  }
  auto counted = [](int n, std::string_view what) {
    return std::to_string(n) + " " + std::string(what) + (n == 1 ? "" : "s");
  };
  std::string out = "# pelkova " + std::string(version) +
                    " text form of a radio image: " + counted(image.ChannelCount(), "channel") + " in " +
                    counted(image.GroupCount(), "group") +
                    "\n"
                    "# Values as the parameter screen shows them; [raw 0x..] gives the stored bits\n"
                    "# of a value whose text does not fix them. pelkova import reads it back.\n";
  // Room for the whole text at once: grown step by step, it would be copied
  // into fresh memory at each step.
  constexpr size_t kBytesPerValue = 40;
  // Only an estimate: a longer text still comes out right, with some further growing.
  out.reserve(values.size() * kBytesPerValue);
  out += "\n[general]\n";
  const ValueLabels labels(messages);
  WriteEntries(out, general, labels);
  out += "\n[template]\n# The fields the template keeps from editing, one a line; every other field may be edited.\n";
  WriteEntries(out, locked, labels, kLocked);
  for (size_t g = 0; g < groups.size(); ++g) {
    out += "\n[group " + std::to_string(g + 1) + "]\n";
    WriteEntries(out, groups[g], labels);
  }
  out += "\n[channels]\n";
  WriteChannels(out, channels, labels);
  return out;
}

TextFormRead ReadTextForm(std::string_view text, const RadioImage& base, const FieldMaskBits& base_mask,
                          const MessageStore& messages) {
  // Names [channels] as the section that is a table, so that its lines come back as columns and
  // rows.
  const TextDocument document = ReadTextDocument(text, {kChannels});
  // Faults of the syntax end the reading before the base is looked at; the result then holds those
  // faults and nothing taken from the base.
  if (!document.faults.empty()) {
    TextFormRead result;
    result.faults = document.faults;
    return result;
  }
  return ReadImageDocument(document, base, base_mask, messages, PlanBases::kAsWritten);
}

TextFormRead ReadImageDocument(const TextDocument& document, const RadioImage& base, const FieldMaskBits& base_mask,
                               const MessageStore& messages, PlanBases plan_bases) {
  TextFormRead result;
  // The reader lives for this one statement and fills result through its reference. On faults the
  // caller gets them in result.faults, with an image that is not to be used.
  TextFormReader(base, base_mask, messages, plan_bases, result).Read(document);
  return result;
}

bool LooksLikeTextForm(std::string_view text) {
  // A byte order mark is not among the blanks skipped below, so it has to go first.
  if (text.starts_with(kByteOrderMark)) text.remove_prefix(kByteOrderMark.size());
  size_t first = text.find_first_not_of(" \t\r\n");
  // Passes over comment lines and the blanks between them: "# note", an empty line and "[general]"
  // give true. A text of comments alone runs to npos and gives false, as does an empty one.
  while (first != std::string_view::npos && text[first] == '#') {
    const size_t end = text.find('\n', first);
    first = end == std::string_view::npos ? end : text.find_first_not_of(" \t\r\n", end);
  }
  return first != std::string_view::npos && text[first] == '[';
}

}  // namespace pelkova
