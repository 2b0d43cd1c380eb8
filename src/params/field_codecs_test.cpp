/*
 * Pins the results of Nearest and of the conversions in field_codecs.h against fixed literals,
 * with no window or message file involved. The table-driven tests add the input to the failure
 * text, so a broken case names itself. Tones and dividers are checked in each direction
 * separately, because rounding to whole numbers can keep one direction from undoing the other.
 */
#include "params/field_codecs.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "params/nearest.h"

namespace pelkova {
namespace {

TEST(NearestTest, HalvesGoAwayFromZero) {
  struct Case {
    double x;
    int64_t expected;
  };
  // Both signs are tried because adding 0.5 and rounding down would turn -2.5 into -2, where -3 is
  // wanted.
  const Case cases[] = {{0.5, 1}, {-0.5, -1},   {1.49, 1}, {2.5, 3},  {-2.5, -3},
                        {5.7, 6}, {939.5, 940}, {0.0, 0},  {-0.49, 0}};
  for (const Case& c : cases) EXPECT_EQ(Nearest(c.x), c.expected) << c.x;
}

TEST(NearestTest, ValuesNoIntegerHoldsSaturate) {
  // Converting NaN or an infinity to an integer is undefined in C++, so these results must be
  // settled before any cast. The infinities need only lie beyond 2^62 in size, which leaves the
  // exact limit open.
  EXPECT_EQ(Nearest(std::numeric_limits<double>::quiet_NaN()), 0);
  EXPECT_GT(Nearest(std::numeric_limits<double>::infinity()), int64_t{1} << 62);
  EXPECT_LT(Nearest(-std::numeric_limits<double>::infinity()), -(int64_t{1} << 62));
}

TEST(FieldCodecsTest, ToneNotationIsFiveCharactersWithThePointBeforeTheLastDigit) {
  struct Case {
    int tenths;
    const char* expected;
  };
  const Case cases[] = {{5, "  0.5"},    {9, "  0.9"},    {10, "  1.0"},  {670, " 67.0"},
                        {1035, "103.5"}, {2503, "250.3"}, {154, " 15.4"}, {0, "  0.0"}};
  for (const Case& c : cases) EXPECT_EQ(ToneNotation(c.tenths), c.expected) << c.tenths;
}

TEST(FieldCodecsTest, ToneEntriesReadTheirFirstFourCharactersAndOneTenth) {
  struct Case {
    const char* entry;
    int tenths;
  };
  // The tenth may stand outside the first four characters: "250.3" gives 250 from "250." and then
  // the 3, so 2503. A second decimal is dropped ("6.75" -> 67), and without a point the fifth
  // digit is lost ("12345" -> 1234 Hz -> 12340).
  const Case cases[] = {
      {"67.5", 675}, {"123.4", 1234}, {"67", 670},  {"250.3", 2503},  {" 67.0", 670},
      {"", 0},       {"67.", 670},    {"6.75", 67}, {"12345", 12340}, {"0.5", 5},
  };
  for (const Case& c : cases) EXPECT_EQ(ReadToneEntry(c.entry), c.tenths) << c.entry;
}

TEST(FieldCodecsTest, HeaderTonesAndTheirDividers) {
  // The two directions are no strict inverse: 251 reads as 250.0 Hz, yet 250.3 Hz is also stored
  // as 251.
  EXPECT_EQ(HeaderToneTenths(251), 2500);
  EXPECT_EQ(HeaderToneTenths(939), 670);
  EXPECT_EQ(HeaderToneTenths(4090), 154);
  EXPECT_EQ(HeaderToneDivider(670), 939);
  EXPECT_EQ(HeaderToneDivider(2503), 251);
  EXPECT_EQ(HeaderToneDivider(154), 4090);
}

TEST(FieldCodecsTest, GroupTonesAndTheirDividers) {
  // Tone times divider is 504000 in each nonzero pair here, such as 1000 x 504 and 300 x 1680, so
  // a higher tone has a smaller divider.
  EXPECT_EQ(GroupToneHertz(504), 1000);
  EXPECT_EQ(GroupToneHertz(1680), 300);
  EXPECT_EQ(GroupToneHertz(168), 3000);
  EXPECT_EQ(GroupToneHertz(0), 300);  // a divider of 0 reads as the lowest tone
  EXPECT_EQ(GroupToneDivider(1000), 504);
  EXPECT_EQ(GroupToneDivider(300), 1680);
  EXPECT_EQ(GroupToneDivider(3000), 168);
}

TEST(FieldCodecsTest, DigitCodesHoldOneDecimalDigitPerNibble) {
  EXPECT_EQ(DigitCodeText(0x1234), "1234");
  EXPECT_EQ(DigitCodeText(0x0007), "0007");
  EXPECT_EQ(DigitCodeText(0xFFFF), "    ");
  // One nibble above 9 blanks the whole code: the A hides the 1, 2 and 4 too.
  EXPECT_EQ(DigitCodeText(0x12A4), "    ");
  EXPECT_EQ(ReadDigitCode("12"), 0x0012);
  EXPECT_EQ(ReadDigitCode("7"), 0x0007);
  EXPECT_EQ(ReadDigitCode("9876"), 0x9876);
  EXPECT_EQ(ReadDigitCode(""), 0);
  // The blanks shown for an undecodable code read back as 0, not as the stored value.
  EXPECT_EQ(ReadDigitCode("    "), 0);
}

TEST(FieldCodecsTest, TypedNumbers) {
  EXPECT_EQ(EnteredNumber(""), 0);
  EXPECT_EQ(EnteredNumber("57"), 57);
  EXPECT_EQ(EnteredNumber("99999"), 99999);
  EXPECT_EQ(EnteredNumber("12A"), 12);
  // Twenty nines exceed the int64_t range, so the reading has to stop growing before it overflows.
  EXPECT_EQ(EnteredNumber("99999999999999999999"), 1'000'000'000);
  EXPECT_TRUE(IsDecimalNumber("0"));
  EXPECT_TRUE(IsDecimalNumber("999"));
  EXPECT_FALSE(IsDecimalNumber(""));
  EXPECT_FALSE(IsDecimalNumber("Save"));
  EXPECT_FALSE(IsDecimalNumber("12A"));
}

TEST(FieldCodecsTest, DecimalsHaveDigitsAndAtMostOnePoint) {
  struct Case {
    const char* entry;
    bool number;
    double value;
  };
  const Case cases[] = {{"67", true, 67},  {"67.", true, 67}, {"0.5", true, 0.5}, {"123.0", true, 123},
                        {".5", true, 0.5}, {".", false, 0},   {"", false, 0},     {"1.2.3", false, 0},
                        {"1E2", false, 0}, {"XZ", false, 0},  {"0..", false, 0}};
  for (const Case& c : cases) {
    const std::optional<double> read = ReadDecimal(c.entry);
    // The assertion ends the test on a mismatch, so the value below is not read from an empty
    // optional.
    ASSERT_EQ(read.has_value(), c.number) << c.entry;
    if (c.number) {
      EXPECT_DOUBLE_EQ(*read, c.value) << c.entry;
    }
  }
  EXPECT_EQ(OneDecimal(0.1), "0.1");
  EXPECT_EQ(OneDecimal(1.0), "1.0");
}

}  // namespace
}  // namespace pelkova
