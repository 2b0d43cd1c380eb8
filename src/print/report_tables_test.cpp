/*
 * Checks the printed text of report entries through the real tables, so a wrong field number,
 * unit, list or width in a table fails here as well as a wrong format. A case names a label and
 * the few bytes that matter. EntryOfLabel finds the entry, Check puts the bytes into zeroed
 * records, and ReportValue's text must match exactly, blanks included.
 */
#include "print/report_tables.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "params/radio_image.h"
#include "tests/support/message_file_fixture.h"

namespace pelkova {
namespace {

// The entry printed under a label, wherever it stands in the three tables.
ReportEntry EntryOfLabel(int label) {
  for (const ReportRow& row : kGeneralParameterTable) {
    if (row.left.label == label) return row.left;
    // The right half is optional, as in the rows of labels 276 and 277, so it is tested before it
    // is read.
    if (row.right && row.right->label == label) return *row.right;
  }
  for (const ReportEntry& entry : kSingleColumnTable) {
    if (entry.label == label) return entry;
  }
  for (const ReportRow& row : kGroupTable) {
    if (row.left.label == label) return row.left;
    if (row.right && row.right->label == label) return *row.right;
  }
  // ADD_FAILURE records the failure without leaving the function, so an entry must still be
  // returned. The default one shows field 0, and the caller's comparison then runs on that.
  ADD_FAILURE() << "no entry for label " << label;
  return {};
}

// The maps go from byte offset to stored byte; an offset that is not listed stays 0.
struct ValueCase {
  int label;
  std::map<size_t, uint8_t> header;
  std::map<size_t, uint8_t> group;
  std::string value;
};

class ReportValueTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The lists of the key functions differ, so an entry that took the
    // screen's list instead of the report's shows.
    messages_.Load({{176, "OffOn "},
                    {179, "Std   Basic None  Full  "},
                    {183, "report0 report1 report2 "},
                    {184, "screen0 screen1 screen2 "}});
  }

  void Check(const std::vector<ValueCase>& cases) {
    for (const ValueCase& c : cases) {
      // Both records start afresh for each case, so no byte leaks into the next one.
      ImageHeader header{};
      GroupRecord group{};
      for (const auto& [at, value] : c.header) header[at] = value;
      for (const auto& [at, value] : c.group) group[at] = value;
      EXPECT_EQ(ReportValue(EntryOfLabel(c.label), {header, group}, messages_.Store()), c.value) << "label " << c.label;
    }
  }

  testing::MessageFileFixture messages_;
};

// Neighbouring bits are often set against the field's own, to catch a read that is too wide. Byte
// 25 holds two fields: 0xEF gives 14 times from its high nibble, and 0xF2 gives item 2 from its
// low bits. Numbers of two bytes are stored high byte first: 0xFF, 0xFE is 65534.
TEST_F(ReportValueTest, GeneralParametersShowTheirFieldsBitsWithTheReportsUnits) {
  Check({
      {260, {{0, 0x9F}, {1, 0x27}}, {}, "31-Dec-99"},
      {260, {{0, 0x1F}, {1, 0x32}}, {}, ""},  // month 0
      {261, {{30, 0x3F}}, {}, "Std   "},
      {261, {{30, 0x80}}, {}, "None  "},
      {262, {{2, 0xFF}, {3, 0xFE}}, {}, "65534"},
      {264, {{15, 7}, {26, 0xFD}}, {}, "8"},
      {264, {{15, 7}, {26, 0x02}}, {}, "Save"},
      {270, {{29, 0xFF}}, {}, "35 sec"},
      {273, {{26, 0xFF}}, {}, "31 sec"},
      {277, {{12, 0xAF}}, {}, "250 ms"},
      {278, {{16, 255}}, {}, "2550 ms"},
      {279, {{19, 200}}, {}, "10000 ms"},
      {284, {{26, 0xFE}}, {}, "Off"},
      {284, {{26, 0x01}}, {}, "On "},
      {288, {{25, 0xEF}}, {}, "14 times"},
      {290, {{27, 0xFF}}, {}, "63 sec"},
      {291, {{22, 0x01}}, {}, "report1 "},
      {292, {{22, 0x20}}, {}, "report2 "},
      {293, {{25, 0xF2}}, {}, "report2 "},
  });
}

TEST_F(ReportValueTest, SignallingParametersShowCodesTonesAndTenths) {
  Check({
      {316, {{4, 0x12}, {5, 0x34}}, {}, "1234"},
      {317, {{6, 0x1A}, {7, 0x00}}, {}, "    "},
      // Divider 999 whatever the high nibble holds: 4032000 / (1000 * 6.4) = 63.0 Hz.
      {318, {{10, 0xF3}, {11, 0xE7}}, {}, " 63.0 Hz"},
      {319, {{12, 0x00}, {13, 0xFB}}, {}, "250.0 Hz"},
      {320, {{10, 0xF3}}, {}, "30 sec"},
      {327, {{35, 0xA5}}, {}, "  0.5 sec"},
      {327, {{35, 0x0F}}, {}, "  1.5 sec"},
      {328, {{35, 0xA5}}, {}, "  1.0 sec"},
      {329, {{34, 0xFF}}, {}, "7 sec"},
  });
}

// Label 294 sets byte 13 in both records, so reading the header instead of the group would show.
// The tones of label 332 follow 504000 / divider, the divider being the low 12 bits: 0x690 is 1680
// and gives 300 Hz. Label 315 takes its number from the top three bits of byte 20 and " /R" from
// the lowest bit of byte 6.
TEST_F(ReportValueTest, GroupParametersShowTheGroupRecord) {
  Check({
      {294, {{13, 99}}, {{13, 20}}, "100 ms"},
      // A divider of 0 reads as the lowest tone, as on the screen.
      {332, {}, {{2, 0x50}, {3, 0x00}}, "300 Hz"},
      {332, {}, {{2, 0x56}, {3, 0x90}}, "300 Hz"},
      {332, {}, {{2, 0x00}, {3, 168}}, "3000 Hz"},
      {332, {}, {{2, 0x01}, {3, 0xF8}}, "1000 Hz"},
      {302, {}, {{4, 0xF0}}, "OFF"},
      {302, {}, {{4, 0x12}, {5, 0x34}, {6, 0x5F}}, "12345"},
      {339, {}, {{24, 0x9F}, {25, 0xFF}, {26, 0xF0}}, "9----"},
      {305, {}, {{21, 0xE0}}, "7"},
      {315, {}, {{20, 0xA0}, {6, 0x01}}, "5 /R"},
      {315, {}, {{20, 0xBF}, {6, 0xFE}}, "5"},
      {337, {}, {{16, 0xFF}}, "1270 ms"},
      {338, {}, {{7, 0x80}}, "On "},
  });
}

}  // namespace
}  // namespace pelkova
