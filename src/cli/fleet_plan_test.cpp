/*
 * Runs small tables through ReadFleetPlan against a template of three channels and two groups. The
 * fixture loads the messages and builds that template anew for each test; Read gives the plan of a
 * table, and Cell looks up a value in an image. The tests hold that a unit differs from the
 * template only where its row says so, that faults and warnings point to the right place, and that
 * only identity values have to differ between units.
 */
#include "cli/fleet_plan.h"

#include <gtest/gtest.h>

#include <string>

#include "files/image_values.h"
#include "platform/files/dos_files.h"
#include "tests/support/sample_images.h"

namespace pelkova {
namespace {

class FleetPlanTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A failed ASSERT in SetUp keeps the test's body from running, so no test compares texts
    // without the messages.
    ASSERT_EQ(messages_.LoadMessageFile(PELKOVA_MESSAGE_FILE, MessageStore::kCapacity), MessageStore::kLoaded);
    // The fault cases lean on these counts: ch4 and g3 are the first numbers out of range.
    template_ = testing::ExampleImage(3, 2, mask_);
  }

  FleetPlan Read(const std::string& csv) const { return ReadFleetPlan("UNITS.csv", csv, template_, mask_, messages_); }

  // The value of a key in an image, as the text form writes it.
  std::string Cell(const RadioImage& image, ValuePlace place, int number, std::string_view key) const {
    for (const ImageValue& value : ListImageValues(image, mask_, messages_)) {
      if (value.place == place && value.number == number && value.key == key) return value.cell;
    }
    // Differs from an empty text, so a missing key is not taken for an empty cell.
    return "(none)";
  }

  // Declared before messages_, which is built from it; members are initialised in the order of
  // their declaration.
  const DosFiles files_{"."};
  MessageStore messages_{files_};
  RadioImage template_;
  FieldMaskBits mask_{};
};

TEST_F(FleetPlanTest, EachUnitIsTheTemplateWithItsOwnValues) {
  // Opens with a UTF-8 byte order mark, which must not become part of the first column's name. The
  // \xBF escape ends at the u, which is no hex digit. The quoted name holds a comma and must stay
  // one field.
  const FleetPlan plan = Read(
      "\xEF\xBB\xBFunit,radio_id_number,g2.selcall_own_address,ch3.rx_frequency\r\n"
      "Taxi 1,1101,23451,\r\n"
      "\"Taxi, 2\",1102,23452,146.6000\r\n");
  // The message after << is evaluated only when the check fails, and then faults has a first
  // element.
  ASSERT_TRUE(plan.faults.empty()) << plan.faults[0];
  ASSERT_EQ(plan.units.size(), 2U);
  EXPECT_EQ(plan.units[0].name, "Taxi 1");
  EXPECT_EQ(plan.units[1].name, "Taxi, 2");
  // The header is row 1, so the second unit stands on row 3.
  EXPECT_EQ(plan.units[1].row, 3);
  EXPECT_EQ(Cell(plan.units[0].image, ValuePlace::kGeneral, 0, "radio_id_number"), "1101");
  EXPECT_EQ(Cell(plan.units[1].image, ValuePlace::kGroup, 2, "selcall_own_address"), "23452");
  EXPECT_EQ(Cell(plan.units[1].image, ValuePlace::kChannel, 3, "rx_frequency"), "146.6000");
  // An empty cell keeps the template's value.
  EXPECT_EQ(Cell(plan.units[0].image, ValuePlace::kChannel, 3, "rx_frequency"),
            Cell(template_, ValuePlace::kChannel, 3, "rx_frequency"));

  // Everything the row does not name is the template's.
  for (const FleetUnit& unit : plan.units) {
    const std::vector<ImageValue> built = ListImageValues(unit.image, mask_, messages_);
    const std::vector<ImageValue> base = ListImageValues(template_, mask_, messages_);
    // The loop below pairs the two lists by index, which needs them equally long.
    ASSERT_EQ(built.size(), base.size());
    std::string differing;
    for (size_t i = 0; i < built.size(); ++i) {
      if (built[i].cell != base[i].cell)
        differing += std::to_string(built[i].number) + "." + std::string(built[i].key) + " ";
    }
    // Differences come in the order the values are listed, each as number.key, with 0 as the
    // number of a header value. Taxi 1 left its frequency cell empty, so channel 3 is missing from
    // its list.
    EXPECT_EQ(differing, unit.name == "Taxi 1" ? "0.radio_id_number 2.selcall_own_address "
                                               : "0.radio_id_number 2.selcall_own_address 3.rx_frequency ");
    // The unit is const in this loop, so the checksum is computed on a copy.
    EXPECT_TRUE(RadioImage(unit.image).ComputeChecksum(false));
  }
}

TEST_F(FleetPlanTest, AFaultyPlanNamesRowColumnAndReason) {
  struct Case {
    const char* csv;
    const char* fault;  // the start of the first fault
  };
  // Only the start of the first fault is compared. An entry that ends after the column fixes the
  // place and leaves the wording of the reason open. In the pair 101 and 0101 the texts differ but
  // the number is the same, and the fault falls on the later row.
  const Case cases[] = {
      {"radio_id_number\n101\n", "UNITS.csv:1: no \"unit\" column"},
      {"unit\n", "UNITS.csv:1: no unit"},
      {"unit,radio_id_number\nA,70000\n", "UNITS.csv:2:radio_id_number: "},
      {"unit,g1.selcall_own_address\nA,12F4Z\n", "UNITS.csv:2:g1.selcall_own_address: "},
      {"unit,g3.selcall_own_address\nA,12345\n",
       "UNITS.csv:1:g3.selcall_own_address: the template holds groups 1 to 2"},
      {"unit,ch4.tx_frequency\nA,446.1\n", "UNITS.csv:1:ch4.tx_frequency: the template holds channels 1 to 3"},
      {"unit,ch1.nothing\nA,1\n", "UNITS.csv:1:ch1.nothing: no such channel value"},
      {"unit,ch2.tx_frequency\nA,999.9\n", "UNITS.csv:2:ch2.tx_frequency: "},
      {"unit,no_such_key\nA,1\n", "UNITS.csv:2:no_such_key: no such value in [general]"},
      {"unit,radio_id_number,radio_id_number\nA,1,2\n", "UNITS.csv:1:radio_id_number: a column given twice"},
      {"unit,radio_id_number\n,101\n", "UNITS.csv:2:unit: the unit has no name"},
      {"unit,radio_id_number\na/b,101\n", "UNITS.csv:2:unit: \"a/b\" cannot name"},
      {"unit,radio_id_number\nA,101\nA,102\n", "UNITS.csv:3:unit: unit A is on row 2 too"},
      {"unit,radio_id_number\nA,101\nB,0101\n", "UNITS.csv:3:radio_id_number: 101 is unit A's too (row 2)"},
      {"unit,g2.selcall_own_address\nA,12345\nB,12346\nC,12345\n",
       "UNITS.csv:4:g2.selcall_own_address: 12345 is unit A's too (row 2)"},
      {"unit,radio_id_number\nA,\"10\n", "UNITS.csv:2: "},
  };
  for (const Case& c : cases) {
    const FleetPlan plan = Read(c.csv);
    ASSERT_FALSE(plan.faults.empty()) << c.csv;
    EXPECT_TRUE(plan.faults[0].starts_with(c.fault)) << c.csv << "\n  gave " << plan.faults[0];
  }
}

TEST_F(FleetPlanTest, TheChecksBeforeProgrammingWarnOfWhatAUnitBrings) {
  // A's empty cell keeps the template's frequency, while B's N/A is a value of its own, so the one
  // warning must carry B's row, 3.
  const FleetPlan plan = Read("unit,ch2.tx_frequency\nA,\nB,N/A\n");
  ASSERT_TRUE(plan.faults.empty()) << plan.faults[0];
  EXPECT_EQ(plan.units.size(), 2U);
  // Only B's row takes a frequency away; the template's own findings are not repeated for each unit.
  ASSERT_EQ(plan.warnings.size(), 1U);
  EXPECT_TRUE(plan.warnings[0].starts_with("UNITS.csv:3: channel 2 field 78 tx_frequency: ")) << plan.warnings[0];
}

TEST_F(FleetPlanTest, OnlyIdentityKeysMustBeUnique) {
  // The key alone is judged, with no template at hand, so group 16 counts although the fixture's
  // template has two groups.
  EXPECT_TRUE(MustBeUnique("radio_id_number"));
  EXPECT_TRUE(MustBeUnique("g1.selcall_own_address"));
  EXPECT_TRUE(MustBeUnique("g16.selcall_own_address"));
  EXPECT_FALSE(MustBeUnique("g1.selcall_group_call_address"));
  EXPECT_FALSE(MustBeUnique("ch1.selcall_default_tx_address"));
  // Units may share every other value.
  const FleetPlan plan = Read("unit,g1.selcall_group_call_address\nA,555\nB,555\n");
  EXPECT_TRUE(plan.faults.empty()) << plan.faults[0];
}

}  // namespace
}  // namespace pelkova
