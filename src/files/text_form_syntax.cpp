/*
 * Cuts a text form into sections, entries and table rows, and writes single cells in the form the
 * reader takes back. ReadTextDocument numbers the lines and feeds them in order to a
 * DocumentReader, which files each one under the section opened last, so the order of the calls
 * matters. Entry values and row cells both go through ReadCell, which parts the shown text from
 * the stored bits. A line with a fault is recorded and left out while reading goes on, so one pass
 * can report several faults.
 */
#include "files/text_form_syntax.h"

#include <algorithm>
#include <charconv>

namespace pelkova {
namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
constexpr std::string_view kRawStart = "[raw ";
// The carriage return counts as a blank, so lines ending in "\r\n" lose it when trimmed.
bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

// Every cell of a file passes here: a test of each character, where
// find_first_not_of would search the blanks once for each.
std::string_view Trimmed(std::string_view text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  return text;
}

// A cell: its text and the raw bits at its end; false with a reason for a
// raw part that is no "[raw 0x..]".
bool ReadCell(std::string_view text, TextCell& cell, std::string& reason) {
  text = Trimmed(text);
  const size_t raw_at = text.find('[');
  if (raw_at == std::string_view::npos) {
    if (text.find(']') != std::string_view::npos) {
      reason = "a \"]\" without its \"[raw\"";
      return false;
    }
    cell.text = std::string(text);
    return true;
  }
  std::string_view raw = text.substr(raw_at);
  if (!raw.starts_with(kRawStart) || !raw.ends_with(']')) {
    reason = "the stored bits are written [raw 0x..] at the end of the value";
    return false;
  }
  // The two checks above make raw at least six characters long, so this length cannot wrap below
  // zero; "[raw ]" leaves an empty string, which fails the hex test.
  raw = Trimmed(raw.substr(kRawStart.size(), raw.size() - kRawStart.size() - 1));
  uint32_t value = 0;
  const bool hex = raw.size() > 2 && (raw.starts_with("0x") || raw.starts_with("0X"));
  const char* end = raw.data() + raw.size();
  // from_chars takes no "0x" prefix, hence the skip of two characters. It must also stop exactly
  // at the end: "0xG" has no digit, "0x1G" stops early, and more than 32 bits gives an error code,
  // so all three are refused.
  const auto parsed = hex ? std::from_chars(raw.data() + 2, end, value, 16) : std::from_chars_result{raw.data(), {}};
  if (!hex || parsed.ec != std::errc() || parsed.ptr != end) {
    reason = "the stored bits are hex digits after 0x, as in [raw 0x1F]";
    return false;
  }
  cell.text = std::string(Trimmed(text.substr(0, raw_at)));
  cell.raw = value;
  return true;
}

class DocumentReader {
 public:
  explicit DocumentReader(const std::vector<std::string_view>& table_sections) : table_sections_(table_sections) {}

  void Line(int number, std::string_view line) {
    // The comment goes before anything else is looked at, so a bracket, bar or equals sign after
    // "#" has no effect. Without a "#", find returns npos and substr keeps the whole line.
    line = Trimmed(line.substr(0, line.find('#')));
    if (line.empty()) return;
    // Tested before the table check, so that a new section header ends a table instead of being
    // read as one of its rows.
    if (line.front() == '[') {
      Section(number, line);
    } else if (document_.sections.empty()) {
      Fault(number, "", "a value before the first [section]");
    } else if (IsTable(document_.sections.back())) {
      Row(number, line);
    } else {
      Entry(number, line);
    }
  }

  // Moves the document out, so it is called once, after the last line.
  TextDocument Take() { return std::move(document_); }

 private:
  bool IsTable(const TextSection& section) const {
    return std::find(table_sections_.begin(), table_sections_.end(), section.name) != table_sections_.end();
  }

  void Fault(int number, std::string key, std::string reason) {
    document_.faults.push_back({number, std::move(key), std::move(reason)});
  }

  void Section(int number, std::string_view line) {
    if (!line.ends_with(']')) return Fault(number, "", "a section is a name in square brackets, as [general]");
    const std::string_view inside = Trimmed(line.substr(1, line.size() - 2));
    TextSection section;
    section.line = number;
    const size_t blank = inside.find(' ');
    section.name = std::string(inside.substr(0, blank));
    if (blank != std::string_view::npos) {
      const std::string_view digits = Trimmed(inside.substr(blank));
      const auto parsed = std::from_chars(digits.data(), digits.data() + digits.size(), section.number);
      // A sign is parsed for an int, so "-1" gets as far as the range check; "2x" fails because
      // parsing stops before the end. The number 0 is refused because it marks a section without
      // one.
      if (parsed.ec != std::errc() || parsed.ptr != digits.data() + digits.size() || section.number < 1) {
        return Fault(number, "", "a section's number is a whole number from 1, as [group 2]");
      }
    }
    document_.sections.push_back(std::move(section));
  }

  void Entry(int number, std::string_view line) {
    // The first equals sign parts the line, so "a = b = c" has the key "a" and the value "b = c".
    const size_t equals = line.find('=');
    if (equals == std::string_view::npos) return Fault(number, "", "a value is written key = value");
    TextEntry entry;
    entry.line = number;
    entry.key = std::string(Trimmed(line.substr(0, equals)));
    if (entry.key.empty()) return Fault(number, "", "a value is written key = value");
    std::string reason;
    if (!ReadCell(line.substr(equals + 1), entry.value, reason)) return Fault(number, entry.key, reason);
    document_.sections.back().entries.push_back(std::move(entry));
  }

  void Row(int number, std::string_view line) {
    TextSection& section = document_.sections.back();
    std::vector<std::string_view> parts;
    for (size_t from = 0;;) {
      const size_t bar = line.find('|', from);
      // At the last cell bar is npos, and substr cuts the oversized length down to the rest of the
      // line. A bar at the very end therefore adds one more, empty cell.
      parts.push_back(line.substr(from, bar - from));
      if (bar == std::string_view::npos) break;
      from = bar + 1;
    }
    // The first line of a table that is neither blank nor a comment gives the column keys; they
    // are only trimmed and take no stored bits.
    if (section.columns.empty()) {
      for (const std::string_view part : parts) section.columns.emplace_back(Trimmed(part));
      section.columns_line = number;
      return;
    }
    // Keeps the rule that a stored row has exactly one cell per column, so a cell's index is also
    // its column's index.
    if (parts.size() != section.columns.size()) {
      return Fault(number, "",
                   "the row has " + std::to_string(parts.size()) + " cells, the table " +
                       std::to_string(section.columns.size()) + " columns");
    }
    TextRow row;
    row.line = number;
    row.cells.reserve(parts.size());
    for (size_t i = 0; i < parts.size(); ++i) {
      TextCell cell;
      std::string reason;
      if (!ReadCell(parts[i], cell, reason)) return Fault(number, section.columns[i], reason);
      row.cells.push_back(std::move(cell));
    }
    section.rows.push_back(std::move(row));
  }

  // Held by reference: the caller's list must outlive the reader.
  const std::vector<std::string_view>& table_sections_;
  TextDocument document_;
};

}  // namespace

std::optional<TextCell> ReadTextCell(std::string_view text, std::string& reason) {
  TextCell cell;
  if (!ReadCell(text, cell, reason)) return std::nullopt;
  return cell;
}

TextDocument ReadTextDocument(std::string_view text, const std::vector<std::string_view>& table_sections) {
  // Left in place, the mark would hide the "[" of a header on the first line.
  if (text.starts_with(kByteOrderMark)) text.remove_prefix(kByteOrderMark.size());
  DocumentReader reader(table_sections);
  int number = 1;
  for (size_t from = 0; from < text.size(); ++number) {
    // A last line without "\n" ends at the end of the text. After a final "\n" from equals the
    // size, so no extra empty line is read.
    const size_t end = std::min(text.find('\n', from), text.size());
    reader.Line(number, text.substr(from, end - from));
    from = end + 1;
  }
  return reader.Take();
}

// digits is a least width: 0x1F0 with 6 becomes "[raw 0x0001F0]", while a longer value is written
// in full.
std::string WriteTextCell(std::string cell, std::optional<uint32_t> raw, int digits) {
  if (!raw) return cell;
  // A uint32_t has at most eight hex digits, and to_chars adds no terminator; the length comes
  // from the end pointer.
  char hex[9];
  char* const end = std::to_chars(hex, hex + sizeof hex, *raw, 16).ptr;
  std::transform(hex, end, hex, [](char c) { return c >= 'a' ? static_cast<char>(c - 'a' + 'A') : c; });
  const size_t length = static_cast<size_t>(end - hex);
  if (!cell.empty()) cell += ' ';
  cell.append(kRawStart).append("0x");
  if (length < static_cast<size_t>(digits)) cell.append(static_cast<size_t>(digits) - length, '0');
  cell.append(hex, length) += ']';
  return cell;
}

bool HoldsTextFormMark(std::string_view text) { return std::any_of(text.begin(), text.end(), IsTextFormMark); }

}  // namespace pelkova
