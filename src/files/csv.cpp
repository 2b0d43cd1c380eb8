/*
 * Splits CSV text into numbered rows and writes fields back as CSV. ReadCsv drops a byte-order
 * mark and has one RecordReader walk through the text, a record per call, with its position
 * carried from call to call. CsvRecord joins fields that CsvField has quoted where they need it.
 */
#include "files/csv.h"

#include <algorithm>

namespace pelkova {
namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// A row of commas alone counts as empty too, so ",," is dropped like a blank line.
bool AllEmpty(const std::vector<std::string>& fields) {
  return std::all_of(fields.begin(), fields.end(), [](const std::string& f) { return f.empty(); });
}

// Reads one record from the start of text, consuming it with its line end.
// Quotes are only special at the start of a field.
class RecordReader {
 public:
  explicit RecordReader(std::string_view text) : text_(text) {}

  bool AtEnd() const { return at_ == text_.size(); }

  // False with error set when the record is no CSV.
  bool Read(std::vector<std::string>& fields, std::string& error) {
    // Starts with one empty field, so a blank line yields a single empty field and fields.back()
    // is valid.
    fields.assign(1, std::string());
    for (;;) {
      if (AtEnd()) return true;
      const char c = text_[at_];
      if (c == '"' && fields.back().empty() && !quoted_field_) {
        if (!ReadQuoted(fields.back(), error)) return false;
        quoted_field_ = true;
        continue;
      }
      if (c == ',') {
        fields.emplace_back();
        quoted_field_ = false;
        ++at_;
        continue;
      }
      if (c == '\n' || c == '\r') {
        // CR LF is taken as one line end; as two it would add an empty row and shift the numbers
        // after it. A lone CR also ends a record.
        at_ += text_.substr(at_, 2) == "\r\n" ? 2 : 1;
        quoted_field_ = false;
        return true;
      }
      // Set from the closing quote to the next comma or line end. Without it the y of "x"y would
      // join the field; even a blank there is an error.
      if (quoted_field_) {
        error = "text after the closing quote of a field";
        return false;
      }
      if (c == '"') {
        error = "a quote inside a field that does not start with one";
        return false;
      }
      fields.back() += c;
      ++at_;
    }
  }

 private:
  bool ReadQuoted(std::string& field, std::string& error) {
    ++at_;
    for (;;) {
      if (AtEnd()) {
        error = "a quoted field is not closed";
        return false;
      }
      const char c = text_[at_++];
      if (c == '"') {
        // A doubled quote stands for one quote and the field goes on; a single one closes it, with
        // at_ already past it.
        if (at_ < text_.size() && text_[at_] == '"') {
          field += '"';
          ++at_;
          continue;
        }
        return true;
      }
      // A spreadsheet's line end inside a cell is CR LF or LF; the cell holds LF.
      if (c == '\r' && at_ < text_.size() && text_[at_] == '\n') continue;
      field += c;
    }
  }

  // A view only: the text must outlive the reader.
  std::string_view text_;
  size_t at_ = 0;
  bool quoted_field_ = false;
};

}  // namespace

CsvTable ReadCsv(std::string_view text) {
  // Left in place, the mark would become part of the first column's name.
  if (text.starts_with(kByteOrderMark)) text.remove_prefix(kByteOrderMark.size());
  CsvTable table;
  RecordReader reader(text);
  std::vector<std::string> fields;
  // Counts records, not lines, and also those that are left out. A line end at the end of the text
  // starts no further record.
  for (int number = 1; !reader.AtEnd(); ++number) {
    if (!reader.Read(fields, table.error)) {
      table.error_row = number;
      return table;
    }
    if (!AllEmpty(fields)) table.rows.push_back({number, fields});
  }
  return table;
}

std::string CsvField(std::string_view text) {
  // Only a space counts as a blank at the ends; a tab there does not cause quoting.
  const bool plain = text.find_first_of(",\"\r\n") == std::string_view::npos &&
                     (text.empty() || (text.front() != ' ' && text.back() != ' '));
  if (plain) return std::string(text);
  std::string quoted = "\"";
  for (const char c : text) {
    if (c == '"') quoted += '"';
    quoted += c;
  }
  quoted += '"';
  return quoted;
}

std::string CsvRecord(const std::vector<std::string>& fields) {
  std::string record;
  for (size_t i = 0; i < fields.size(); ++i) {
    if (i != 0) record += ',';
    record += CsvField(fields[i]);
  }
  record += "\r\n";
  return record;
}

}  // namespace pelkova
