/*
 * Pins down the stored form and the text of selcall addresses, display digits and tone codes with
 * tables of literal values. Addresses are written and read through a BitField over real bytes, so
 * the tests also cover where the digits lie and which bits stay untouched. Tone tests run from the
 * tables through classifying, showing and snapping to the entries a user may type. Expected
 * dividers are written out instead of computed, so a change to the formula or to a table shows up.
 */
#include "params/signalling_codes.h"

#include <gtest/gtest.h>

#include <array>

#include "params/image_layout.h"

namespace pelkova {
namespace {

using Bytes = std::array<uint8_t, 3>;
// Five digits fill the upper 20 bits of three bytes. The low nibble of the third byte lies outside
// the address.
constexpr BitField kAddress = Spanning(Record::kChannel, 0, 3, channel::kAddressMask);

TEST(SelcallTest, AddressesShowFiveDigitsOrOff) {
  struct Case {
    Bytes bytes;
    const char* shown;
  };
  // The first digit alone decides on off: F0 00 00 is off although zeros follow. Zeros are real
  // digits, and the low nibble of the last byte has no effect.
  const Case cases[] = {
      {{0x12, 0x34, 0x5A}, "12345"}, {{0xF0, 0x00, 0x00}, "OFF"},   {{0xFF, 0xFF, 0xF3}, "OFF"},
      {{0xEF, 0xFF, 0xF0}, "E----"}, {{0xAB, 0xCD, 0xE7}, "ABCDE"}, {{0x00, 0x00, 0x0F}, "00000"},
  };
  for (const Case& c : cases) EXPECT_EQ(FormatSelcall(kAddress.Read(c.bytes)), c.shown) << c.shown;
}

TEST(SelcallTest, EntriesStoreADigitPerPositionAndKeepTheLowNibble) {
  struct Case {
    const char* entry;
    Bytes before;
    Bytes after;
    const char* shown;
  };
  // Each starting low nibble must come back unchanged: "123" fills the address with 0x123FF, and
  // the 7 in the last byte stays, giving 12 3F F7.
  const Case cases[] = {
      {"123", {0x00, 0x00, 0x07}, {0x12, 0x3F, 0xF7}, "123--"},
      {"1", {0x00, 0x00, 0x00}, {0x1F, 0xFF, 0xF0}, "1----"},
      {"12345", {0xFF, 0xFF, 0xF9}, {0x12, 0x34, 0x59}, "12345"},
      {"OFF", {0x12, 0x34, 0x55}, {0xFF, 0xFF, 0xF5}, "OFF"},
      {"", {0x12, 0x34, 0x5A}, {0xFF, 0xFF, 0xFA}, "OFF"},
      // Characters outside the digit set are empty digits.
      {"1F2O3", {0x00, 0x00, 0x01}, {0x1F, 0x2F, 0x31}, "1-2-3"},
      // A leading dash reads as off, though the digits behind it are stored.
      {"-1234", {0x00, 0x00, 0x02}, {0xF1, 0x23, 0x42}, "OFF"},
      {"O", {0x00, 0x00, 0x00}, {0xFF, 0xFF, 0xF0}, "OFF"},
  };
  for (const Case& c : cases) {
    Bytes bytes = c.before;
    kAddress.Write(bytes, ReadSelcall(c.entry));
    EXPECT_EQ(bytes, c.after) << c.entry;
    EXPECT_EQ(FormatSelcall(kAddress.Read(bytes)), c.shown) << c.entry;
  }
}

// At offset 3 the write must leave the three bytes before it alone and keep the E in the last
// nibble.
TEST(SelcallTest, TheAddressMayStandAnywhereInARecord) {
  std::array<uint8_t, 6> record{0xAA, 0xBB, 0xCC, 0x00, 0x00, 0x0E};
  constexpr BitField kLater = Spanning(Record::kChannel, 3, 3, channel::kAddressMask);
  kLater.Write(record, ReadSelcall("987"));
  EXPECT_EQ(record, (std::array<uint8_t, 6>{0xAA, 0xBB, 0xCC, 0x98, 0x7F, 0xFE}));
  EXPECT_EQ(FormatSelcall(kLater.Read(record)), "987--");
}

TEST(DisplayDigitsTest, TwoDigitsHighNibbleFirst) {
  EXPECT_EQ(FormatDisplayDigits(0x15), "15");
  EXPECT_EQ(FormatDisplayDigits(0xFF), "--");
  EXPECT_EQ(FormatDisplayDigits(0xE0), "E0");
  EXPECT_EQ(ReadDisplayDigits("7"), 0x07);
  EXPECT_EQ(ReadDisplayDigits("E-"), 0xEF);
  EXPECT_EQ(ReadDisplayDigits("15"), 0x15);
  EXPECT_EQ(ReadDisplayDigits(""), 0x00);
  // Each byte value has a two-character text that reads back to it, 0xFF as two dashes included.
  for (int byte = 0; byte < 256; ++byte) {
    EXPECT_EQ(ReadDisplayDigits(FormatDisplayDigits(static_cast<uint8_t>(byte))), byte);
  }
}

TEST(ToneTablesTest, EveryStandardToneHasTheDividerTheRadioExpects) {
  constexpr std::array<uint16_t, kStandardTones + 1> kStored{
      0,   252, 261, 270, 279, 289, 299, 310, 327, 338, 350, 363, 375, 388, 402, 416, 431, 446, 462, 478,
      495, 512, 530, 549, 568, 588, 609, 630, 647, 665, 689, 712, 738, 764, 791, 818, 847, 876, 940};
  EXPECT_EQ(CtcssTable.front(), -1);
  EXPECT_EQ(CtcssTable.back(), -1);
  for (size_t i = 1; i <= kStandardTones; ++i) {
    // The leading guard of -1 is swapped for 10000 so that the first tone passes the check for
    // falling order.
    EXPECT_GT(CtcssTable[i - 1] == -1 ? 10000 : CtcssTable[i - 1], CtcssTable[i]) << i;
    EXPECT_EQ(ToneDivider(CtcssTable[i]), kStored[i]) << CtcssTable[i];
    // Rounding to a divider loses precision and snapping restores it: 2418 is stored as 261, which
    // reads back as 2414 and snaps to 2418.
    EXPECT_EQ(SnapToStandardTone(DividerTone(kStored[i])), CtcssTable[i]) << kStored[i];
  }
  EXPECT_EQ(ToneLetters[7], "M1");
  EXPECT_EQ(ToneLetters[27], "1Z");
  EXPECT_EQ(ToneLetters[28], "");
  EXPECT_EQ(ToneLetters[38], "XZ");
  EXPECT_EQ(DcsTable[1], "023");
  EXPECT_EQ(DcsTable[5], "032");
  EXPECT_EQ(DcsTable[83], "754");
}

TEST(ToneCodeTest, KindsByValue) {
  struct Case {
    uint16_t code;
    ToneKind kind;
  };
  // The codes sit on both sides of each boundary; 4095 is the largest value twelve bits can hold.
  const Case cases[] = {
      {0, ToneKind::kOff},
      {1, ToneKind::kDcs},
      {83, ToneKind::kDcs},
      {84, ToneKind::kInvalid},
      {101, ToneKind::kNonStandard1},
      {102, ToneKind::kNonStandard2},
      {103, ToneKind::kInvalid},
      {249, ToneKind::kInvalid},
      {250, ToneKind::kCtcss},
      {1000, ToneKind::kCtcss},
      {1001, ToneKind::kInvalid},
      {4095, ToneKind::kInvalid},
  };
  for (const Case& c : cases) EXPECT_EQ(ClassifyToneCode(c.code), c.kind) << c.code;
}

TEST(ToneCodeTest, CodesAsTheyAreShown) {
  struct Case {
    uint16_t code;
    const char* shown;
  };
  // 939 works out to 67.1 Hz and 1000 to 63.0 Hz, and both show as 67.0, the lowest standard tone.
  // 250 gives 252.0 Hz, above the highest one, so it is not snapped.
  const Case cases[] = {
      {940, " 67.0"},
      {252, "250.3"},
      {0, "OFF  "},
      {101, "No.std1"},
      {102, "No.std2"},
      {5, "DCS 032"},
      {1, "DCS 023"},
      {83, "DCS 754"},
      {512, "123.0"},
      {2000, "OFF  "},
      // Above the highest standard tone the tone is shown as it is.
      {250, "252.0"},
      {251, "251.0"},
      // Between two standard tones the nearer one is shown.
      {939, " 67.0"},
      {1000, " 67.0"},
      {600, "103.5"},
  };
  for (const Case& c : cases) EXPECT_EQ(FormatToneCode(c.code), c.shown) << c.code;
}

TEST(ToneCodeTest, SnappingToStandardTones) {
  struct Case {
    int tenths;
    int snapped;
  };
  // The pairs 2460 and 2461, and 334 and 335, lie on either side of the middles 2460.5 and 334.5.
  const Case cases[] = {
      {2503, 2503}, {2504, 2504}, {9999, 9999}, {2461, 2503}, {2460, 2418}, {1001, 1000},
      {671, 670},   {670, 670},   {335, 670},   {334, -1},    {0, -1},      {-1, -1},
  };
  for (const Case& c : cases) EXPECT_EQ(SnapToStandardTone(c.tenths), c.snapped) << c.tenths;
}

// Each column is padded to seven characters before its blank, so a line has 16 characters whatever
// the kinds of the codes.
TEST(ToneCodeTest, TheReportPrintsTwoColumnsOfSeven) {
  EXPECT_EQ(ReportToneColumns(940, 1), " 67.0   DCS 023 ");
  EXPECT_EQ(ReportToneColumns(0, 101), "OFF     No.std1 ");
  // An invalid code prints as off; a DCS code keeps all its digits.
  EXPECT_EQ(ReportToneColumns(2000, 83), "OFF     DCS 754 ");
  EXPECT_EQ(ReportToneColumns(689, 0), " 91.5   OFF     ");
}

TEST(ToneCodeTest, EntriesAndTheCodesTheyStore) {
  struct Case {
    const char* entry;
    bool valid;
    uint16_t code;
  };
  // "1E2" would be the standard tone 100 if exponents were read. "023" without its D counts as 23
  // hertz and is refused, and "0" is refused too instead of meaning off. "ON" is off because any
  // entry that starts with O is.
  const Case cases[] = {
      // Standard tones by name or in hertz.
      {"XZ", true, 940},
      {"67", true, 940},
      {"67.0", true, 940},
      {"123.0", true, 512},
      {"123", true, 512},
      {"250.3", true, 252},
      {"M1", true, 310},
      {"97.4", true, 647},
      {"100", true, 630},
      {"1Z", true, 630},
      // Other numbers are refused, from 300 Hz on as well.
      {"124", false, 0},
      {"300", false, 0},
      {"5", false, 0},
      {"0", false, 0},
      {"1E2", false, 0},
      // DCS codes need the D.
      {"D754", true, 83},
      {"D23", true, 1},
      {"D023", true, 1},
      {"DCS 023", true, 1},
      {"023", false, 0},
      {"D", false, 0},
      {"D9", false, 0},
      {"DCS023", false, 0},
      // Off, and the two non-standard codes.
      {"O", true, 0},
      {"", true, 0},
      {"OFF", true, 0},
      {"ON", true, 0},
      {"1", true, 101},
      {"2", true, 102},
      {"3", false, 0},
      {"QQ", false, 0},
      // Every code as it is shown, blanks around it included.
      {" 67.0", true, 940},
      {"OFF  ", true, 0},
      {"NO.STD1", true, 101},
      {"No.std2", true, 102},
      {"NO.STD", false, 0},
  };
  for (const Case& c : cases) {
    const ToneEntry entry = ReadToneCodeEntry(c.entry);
    EXPECT_EQ(entry.valid, c.valid) << '"' << c.entry << '"';
    // The code of a refused entry carries no meaning, so it is not compared.
    if (c.valid) {
      EXPECT_EQ(entry.code, c.code) << '"' << c.entry << '"';
    }
  }
}

}  // namespace
}  // namespace pelkova
