/*
 * Tests the line reader and the cell writer through their public functions. One document covers
 * the accepted forms together, a table of small bad documents pins the line, key and wording of
 * each fault, and the last tests check that written cells read back and which characters count as
 * marks. The reason strings are compared in full, so a change of wording in the reader must be
 * made here too.
 */
#include "files/text_form_syntax.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace pelkova {
namespace {

// Only "channels" is read as a table here; "general" and "group" hold key = value lines.
const std::vector<std::string_view> kTables = {"channels"};

// The input mixes both line endings, a byte order mark, comments, a blank line and uneven spacing,
// none of which may reach the values.
TEST(TextFormSyntaxTest, ReadsSectionsValuesAndATable) {
  const TextDocument document = ReadTextDocument(
      "\xEF\xBB\xBF# a comment\r\n"
      "[general]\r\n"
      "radio_model  =  Std     # Radio model\r\n"
      "pin_code =   [raw 0xFFFF]\n"
      "\n"
      "[group 2]\n"
      "answer_delay = 100 ms [raw 0x02]\n"
      "[channels]\n"
      "# ch | tx\n"
      "ch | tx_frequency | scan_mode\n"
      " 1 | 146.5250     | No scan   # channel one\n"
      " 2 | N/A [raw 0x1FFF] | Scan\n",
      kTables);
  // The reason is streamed only when the assertion fails, so faults[0] is not touched while the
  // list is empty.
  ASSERT_TRUE(document.faults.empty()) << document.faults[0].reason;
  ASSERT_EQ(document.sections.size(), 3u);

  const TextSection& general = document.sections[0];
  EXPECT_EQ(general.name, "general");
  EXPECT_EQ(general.line, 2);
  ASSERT_EQ(general.entries.size(), 2u);
  EXPECT_EQ(general.entries[0].key, "radio_model");
  EXPECT_EQ(general.entries[0].value.text, "Std");
  EXPECT_FALSE(general.entries[0].value.raw);
  EXPECT_EQ(general.entries[1].line, 4);
  // A value may be stored bits alone: the text is then empty but raw is set.
  EXPECT_EQ(general.entries[1].value.text, "");
  EXPECT_EQ(general.entries[1].value.raw, 0xFFFFu);

  EXPECT_EQ(document.sections[1].name, "group");
  EXPECT_EQ(document.sections[1].number, 2);
  EXPECT_EQ(document.sections[1].entries[0].value.text, "100 ms");
  EXPECT_EQ(document.sections[1].entries[0].value.raw, 2u);

  const TextSection& channels = document.sections[2];
  EXPECT_EQ(channels.columns, (std::vector<std::string>{"ch", "tx_frequency", "scan_mode"}));
  EXPECT_EQ(channels.columns_line, 10);
  ASSERT_EQ(channels.rows.size(), 2u);
  EXPECT_EQ(channels.rows[0].line, 11);
  EXPECT_EQ(channels.rows[0].cells[2].text, "No scan");
  EXPECT_EQ(channels.rows[1].cells[1].text, "N/A");
  EXPECT_EQ(channels.rows[1].cells[1].raw, 0x1FFFu);
}

TEST(TextFormSyntaxTest, EachFaultNamesItsLineAndKey) {
  struct Case {
    std::string text;
    int line;
    std::string key;
    std::string reason;
  };
  const std::string not_hex = "the stored bits are hex digits after 0x, as in [raw 0x1F]";
  const std::string not_at_end = "the stored bits are written [raw 0x..] at the end of the value";
  // The key is empty where the fault lies in the line itself, and holds the entry's key or the
  // column's key where a value's stored bits are wrong.
  const Case cases[] = {
      {"x = 1\n", 1, "", "a value before the first [section]"},
      {"[general\n", 1, "", "a section is a name in square brackets, as [general]"},
      {"[group two]\n", 1, "", "a section's number is a whole number from 1, as [group 2]"},
      {"[group 0]\n", 1, "", "a section's number is a whole number from 1, as [group 2]"},
      {"[general]\nradio_model Std\n", 2, "", "a value is written key = value"},
      {"[general]\n= Std\n", 2, "", "a value is written key = value"},
      {"[general]\npin_code = 12 [raw 12]\n", 2, "pin_code", not_hex},
      {"[general]\npin_code = 12 [raw 0xG]\n", 2, "pin_code", not_hex},
      {"[general]\npin_code = 12 [bits 0x1]\n", 2, "pin_code", not_at_end},
      {"[general]\npin_code = 12 [raw 0x1] 3\n", 2, "pin_code", not_at_end},
      {"[general]\npin_code = 12]\n", 2, "pin_code", "a \"]\" without its \"[raw\""},
      {"[channels]\nch | scan_mode\n1 | Scan | x\n", 3, "", "the row has 3 cells, the table 2 columns"},
      {"[channels]\nch | scan_mode\n1 | Scan [raw 1]\n", 3, "scan_mode", not_hex},
  };
  for (const Case& c : cases) {
    const TextDocument document = ReadTextDocument(c.text, kTables);
    // Exactly one fault is expected, so a bad line must not cause a second. A wrong count ends the
    // whole test, because the checks below read faults[0].
    ASSERT_EQ(document.faults.size(), 1u) << c.text;
    EXPECT_EQ(document.faults[0].line, c.line) << c.text;
    EXPECT_EQ(document.faults[0].key, c.key) << c.text;
    EXPECT_EQ(document.faults[0].reason, c.reason) << c.text;
  }
}

TEST(TextFormSyntaxTest, AWrittenCellReadsBack) {
  // Without raw the digits argument has no effect.
  EXPECT_EQ(WriteTextCell("67.0 Hz", std::nullopt, 3), "67.0 Hz");
  EXPECT_EQ(WriteTextCell("67.0 Hz", 0x3ab, 3), "67.0 Hz [raw 0x3AB]");
  // An empty text gets no space before the bracket, and 0xF is padded to four digits.
  EXPECT_EQ(WriteTextCell("", 0xF, 4), "[raw 0x000F]");
  // Six digits are asked for and three needed, so the reader meets 0x0001F0 and must still return
  // 0x1F0.
  const TextDocument document = ReadTextDocument("[general]\nx = " + WriteTextCell("OFF", 0x1F0, 6) + "\n", kTables);
  ASSERT_TRUE(document.faults.empty());
  EXPECT_EQ(document.sections[0].entries[0].value.text, "OFF");
  EXPECT_EQ(document.sections[0].entries[0].value.raw, 0x1F0u);
}

TEST(TextFormSyntaxTest, TheMarksThatPartALineAreKnown) {
  // One text for each of the five marks, the line break among them.
  for (const char* text : {"a#b", "a|b", "[x", "x]", "two\nlines"}) EXPECT_TRUE(HoldsTextFormMark(text)) << text;
  // Blanks, "+" and "/" are not marks, not even a leading blank, though reading a cell would trim
  // it.
  for (const char* text : {"DCS 023", " 67.0 Hz", "Tone+Sel", "0 /R"}) EXPECT_FALSE(HoldsTextFormMark(text)) << text;
}

}  // namespace
}  // namespace pelkova
