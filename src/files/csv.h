#pragma once
// Comma-separated values as spreadsheets write and read them: a field that
// holds a comma, a quote, a line end or blanks at either end is quoted, a
// quote inside one doubled; records end with CR LF or LF; a UTF-8
// byte-order mark in front is no part of the first field. Pure: text in,
// fields out.

#include <string>
#include <string_view>
#include <vector>

namespace pelkova {

struct CsvRow {
  int number = 0;  // 1-based, as a spreadsheet numbers its rows: the header row is 1
  std::vector<std::string> fields;
};

struct CsvTable {
  std::vector<CsvRow> rows;  // rows with nothing in them are left out
  // Set when the text is no CSV; the rows before the faulty one are kept.
  std::string error;
  int error_row = 0;
};

CsvTable ReadCsv(std::string_view text);

// One field as a spreadsheet takes it back unchanged.
std::string CsvField(std::string_view text);
// A whole record with its CR LF.
std::string CsvRecord(const std::vector<std::string>& fields);

}  // namespace pelkova
