#pragma once
// The lines of a text form, before any value is read: sections in square
// brackets, "key = value" lines, and in the channel section a table whose
// cells are parted by "|" under a row of column keys. A "#" starts a comment
// that runs to the end of its line. A value or cell may end in "[raw 0x..]",
// the stored bits of a value whose shown text does not fix them. Pure: text
// in, lines out, with the line of every fault.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pelkova {

// A value as written: the shown text and, when given, the stored bits.
struct TextCell {
  std::string text;  // trimmed
  std::optional<uint32_t> raw;
};

struct TextEntry {
  int line = 0;
  std::string key;
  TextCell value;
};

struct TextRow {
  int line = 0;
  std::vector<TextCell> cells;
};

struct TextSection {
  int line = 0;
  std::string name;  // "general", "group", ...
  int number = 0;    // "[group 3]" is group 3; 0 where the name has none
  std::vector<TextEntry> entries;
  // A table section: the keys of its columns, then its rows.
  std::vector<std::string> columns;
  int columns_line = 0;
  std::vector<TextRow> rows;
};

struct TextFault {
  int line = 0;
  std::string key;  // empty when the fault is in no value
  std::string reason;
};

struct TextDocument {
  std::vector<TextSection> sections;
  std::vector<TextFault> faults;
};

// Sections named in table_sections hold a table; the others "key = value" lines.
TextDocument ReadTextDocument(std::string_view text, const std::vector<std::string_view>& table_sections);

// One value or cell as the document reads it: its text and the stored bits
// at its end; nothing, with the reason, when the stored bits are no "[raw 0x..]".
std::optional<TextCell> ReadTextCell(std::string_view text, std::string& reason);

// A cell as the document reads it back: the text, then " [raw 0x..]" with
// digits hex digits when raw is given.
std::string WriteTextCell(std::string text, std::optional<uint32_t> raw, int digits);
// The characters a shown text must not hold: they part the lines.
inline bool IsTextFormMark(char c) { return c == '#' || c == '|' || c == '[' || c == ']' || c == '\n'; }
bool HoldsTextFormMark(std::string_view text);

}  // namespace pelkova
