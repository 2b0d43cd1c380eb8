/*
 * Tests the CSV reader and writer with small texts: the cells read, the numbers given to rows, the
 * errors for malformed text, and fields that must survive being written and read again.
 */
#include "files/csv.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace pelkova {
namespace {

using Fields = std::vector<std::string>;

// Leaves the row numbers out so that the cases can compare cells alone.
std::vector<Fields> FieldsOf(const CsvTable& table) {
  std::vector<Fields> rows;
  for (const CsvRow& row : table.rows) rows.push_back(row.fields);
  return rows;
}

TEST(CsvTest, ReadsWhatSpreadsheetsWrite) {
  struct Case {
    const char* name;
    std::string text;
    std::vector<Fields> rows;
  };
  // In the case with empty fields the middle row ",," is missing from the expected rows, while
  // "1,," stays because one of its cells has text.
  const Case cases[] = {
      {"LF", "a,b\n1,2\n", {{"a", "b"}, {"1", "2"}}},
      {"CR LF and no line end at the end", "a,b\r\n1,2", {{"a", "b"}, {"1", "2"}}},
      {"byte-order mark",
       "\xEF\xBB\xBF"
       "a,b\r\n1,2\r\n",
       {{"a", "b"}, {"1", "2"}}},
      {"quoted comma, doubled quote", "x\n\"1,5\",\"say \"\"hi\"\"\"\n", {{"x"}, {"1,5", "say \"hi\""}}},
      {"line end inside quotes", "x,y\n\"two\r\nlines\",z\n", {{"x", "y"}, {"two\nlines", "z"}}},
      {"empty fields kept", "a,,c\n,,\n1,,\n", {{"a", "", "c"}, {"1", "", ""}}},
      {"blanks are part of a field", " a , b\n", {{" a ", " b"}}},
      {"an empty quoted field", "\"\",x\n", {{"", "x"}}},
  };
  for (const Case& c : cases) {
    const CsvTable table = ReadCsv(c.text);
    EXPECT_EQ(table.error, "") << c.name;
    EXPECT_EQ(FieldsOf(table), c.rows) << c.name;
  }
}

TEST(CsvTest, RowsAreNumberedAsTheSpreadsheetNumbersThem) {
  // The comma alone is row 4; it is left out as well but still counted, which makes c row 5.
  const CsvTable table = ReadCsv("h\n\n\"a\nb\"\n,\nc\n");
  ASSERT_EQ(table.rows.size(), 3u);
  EXPECT_EQ(table.rows[0].number, 1);
  EXPECT_EQ(table.rows[1].number, 3);  // the empty row 2 is left out, the cell on two lines is one row
  EXPECT_EQ(table.rows[2].number, 5);
}

TEST(CsvTest, TextThatIsNoCsvNamesTheRowAndKeepsTheRowsBefore) {
  struct Case {
    std::string text;
    int row;
    std::string error;
  };
  const Case cases[] = {
      {"h\n\"open\n", 2, "a quoted field is not closed"},
      {"h\n1,2\n\"x\"y,3\n", 3, "text after the closing quote of a field"},
      {"h\nab\"c\n", 2, "a quote inside a field that does not start with one"},
  };
  for (const Case& c : cases) {
    const CsvTable table = ReadCsv(c.text);
    EXPECT_EQ(table.error, c.error) << c.text;
    EXPECT_EQ(table.error_row, c.row) << c.text;
    // No row before the faulty one is empty in these cases, so an error in row 3 leaves exactly 2
    // rows.
    EXPECT_EQ(table.rows.size(), static_cast<size_t>(c.row - 1)) << c.text;
  }
}

TEST(CsvTest, WrittenFieldsReadBackUnchanged) {
  const Fields fields = {"plain", "", "1,5", "say \"hi\"", " padded ", "two\nlines", "DCS 023", "67.0 Hz"};
  EXPECT_EQ(CsvRecord(fields), "plain,,\"1,5\",\"say \"\"hi\"\"\",\" padded \",\"two\nlines\",DCS 023,67.0 Hz\r\n");
  // The second record shows that the first ends at its own CR LF and not at the LF inside the
  // quoted field.
  const CsvTable table = ReadCsv(CsvRecord(fields) + CsvRecord({"end"}));
  EXPECT_EQ(table.error, "");
  EXPECT_EQ(FieldsOf(table), (std::vector<Fields>{fields, {"end"}}));
}

}  // namespace
}  // namespace pelkova
