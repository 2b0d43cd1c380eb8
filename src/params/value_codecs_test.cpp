#include "params/value_codecs.h"

#include <gtest/gtest.h>

#include <string>

#include "messages/message_store.h"
#include "params/field_values.h"
#include "params/radio_image.h"
#include "params/signalling_codes.h"
#include "platform/files/dos_files.h"

namespace pelkova {
namespace {

constexpr std::string_view kModels = "Std   Basic Other Full  ";
constexpr std::string_view kPlans = "12.8 MHz10.24MHzMixed   ";
constexpr std::string_view kPowers = "High Low  ";
constexpr std::string_view kRepeats = "0   1   2   3   4   5   0 /R1 /R2 /R3 /R4 /R5 /R";
constexpr int kSave = PowerOnChannelCodec::kSave;
constexpr int kRepeat = ChoicePairCodec::kRepeat;

// A field, what its kind needs besides the value, a stored value and its
// text: the text is what Format writes, and Parse gives the value back.
struct Shown {
  int field;
  FieldContext context;
  int value;
  std::string_view text;
};

const Shown kShown[] = {
    {0, {}, 0x326F, "15-Mar-5"},
    {0, {}, 0x0021, "01-Jan-80"},
    {0, {}, 0xC79F, "31-Dec-79"},  // 2079, the last year a short year names
    {1, {kModels}, 2, "Other "},
    {2, {}, 65535, "65535"},
    {3, {kPlans}, 1, "10.24MHz"},
    {4, {{}, 5}, 2, "3"},
    {4, {{}, 5}, kSave, "Save"},
    {5, {kPowers}, 1, "Low  "},
    {10, {}, 7, "35"},
    {18, {}, 2, "20"},
    {19, {}, 200, "10000"},
    {34, {}, 0x0012, "0012"},
    {36, {}, 939, " 67.0"},
    {36, {}, 251, "250.0"},
    {45, {}, 5, "0.5"},
    {46, {}, 10, "1.0"},
    {56, {}, 504, "1000"},
    {56, {}, 1680, "300"},
    {65, {}, 0x12345, "12345"},
    {65, {}, 0x1FFFF, "1----"},
    {65, {}, kSelcallOff, "OFF"},
    {77, {kRepeats}, 2 | kRepeat, "2 /R"},
    {77, {kRepeats}, 5, "5   "},
    {83, {}, 940, " 67.0"},
    {83, {}, 252, "250.3"},
    {83, {}, 5, "DCS 032"},
    {83, {}, 83, "DCS 754"},
    {83, {}, kNonStandard1, "No.std1"},
    {83, {}, kToneOff, "OFF  "},
    {86, {}, 0xEF, "E-"},
    {87, {{}, 1, 4}, 2, "3"},
    {88, {}, 9, "9"},
};

TEST(ValueCodecsTest, EachKindWritesTheScreensNotationAndReadsItBack) {
  for (const Shown& s : kShown) {
    const FieldDescription& d = FieldAt(s.field);
    SCOPED_TRACE(::testing::Message() << d.key << " " << s.value);
    EXPECT_EQ(FormatFieldValue(d, s.value, s.context), s.text);
    const Parsed parsed = ParseFieldValue(d, s.text, s.context);
    EXPECT_TRUE(parsed.Accepted());
    EXPECT_EQ(parsed.value, s.value);
  }
}

// Texts as users type them, and what each field makes of them.
struct Entered {
  int field;
  FieldContext context;
  std::string_view text;
  int value;
  Refusal refusal;
};

const Entered kEntered[] = {
    // Numbers are rounded to the field's steps and kept within its limits.
    {18, {}, "57", 6, Refusal::kNone},
    {18, {}, "99999", 255, Refusal::kNone},
    {18, {}, "", 2, Refusal::kNone},
    {19, {}, "12345", 200, Refusal::kNone},
    {18, {}, "5x", 0, Refusal::kNotInNotation},
    {45, {}, ".25", 3, Refusal::kNone},
    {45, {}, "9", 10, Refusal::kNone},
    {45, {}, "1..0", 0, Refusal::kNotInNotation},
    {2, {}, "70000", 65535, Refusal::kNone},
    {34, {}, "7", 0x0007, Refusal::kNone},
    {34, {}, "    ", 0, Refusal::kNone},  // what a code without decimal digits shows, edited away
    {34, {}, "12345", 0, Refusal::kNotInNotation},
    {36, {}, "67", 939, Refusal::kNone},
    {36, {}, "999", 251, Refusal::kNone},
    {36, {}, "6a", 0, Refusal::kNotInNotation},
    {56, {}, "250", 0, Refusal::kOutOfRange},
    {56, {}, "1000", 504, Refusal::kNone},
    // The power-on channel: a number within the channels, anything else Save.
    {4, {{}, 5}, "0", 0, Refusal::kNone},
    {4, {{}, 5}, "999", 4, Refusal::kNone},
    {4, {{}, 5}, "X", kSave, Refusal::kNone},
    {4, {{}, 0}, "3", 0, Refusal::kNone},
    {87, {{}, 1, 4}, "9", 3, Refusal::kNone},
    // Choices by their items, whatever the case and blanks.
    {1, {kModels}, "full", 3, Refusal::kNone},
    {1, {kModels}, " Basic ", 1, Refusal::kNone},
    {1, {kModels}, "Mega", 0, Refusal::kNoSuchItem},
    {1, {kModels}, "", 0, Refusal::kNoSuchItem},
    {77, {kRepeats}, "5 /r", 5 | kRepeat, Refusal::kNone},
    {65, {}, "off", kSelcallOff, Refusal::kNone},
    {65, {}, "", kSelcallOff, Refusal::kNone},
    {65, {}, "123", 0x123FF, Refusal::kNone},
    {65, {}, "123456", 0, Refusal::kNotInNotation},
    {65, {}, "12 3", 0, Refusal::kNotInNotation},
    {86, {}, "7", 0x07, Refusal::kNone},
    {86, {}, "F", 0, Refusal::kNotInNotation},
    {83, {}, "XZ", 940, Refusal::kNone},
    {83, {}, "d23", 1, Refusal::kNone},
    {83, {}, "NO.STD2", kNonStandard2, Refusal::kNone},
    {83, {}, "124", 0, Refusal::kNoSuchCode},
    {0, {}, "15-mar-5", 0x326F, Refusal::kNone},
    {0, {}, "15-Mrz-5", 0, Refusal::kNotInNotation},
    {0, {}, "32-Mar-5", 0, Refusal::kNotInNotation},
    {0, {}, "", 0, Refusal::kNotInNotation},
    {78, {}, "146.525", 0, Refusal::kNotInNotation},  // a frequency needs the plan
};

TEST(ValueCodecsTest, EntriesAreLimitedOrRefusedAsOnTheScreen) {
  for (const Entered& e : kEntered) {
    const FieldDescription& d = FieldAt(e.field);
    SCOPED_TRACE(::testing::Message() << d.key << " \"" << e.text << "\"");
    const Parsed parsed = ParseFieldValue(d, e.text, e.context);
    EXPECT_EQ(parsed.refusal, e.refusal);
    if (parsed.Accepted()) {
      EXPECT_EQ(parsed.value, e.value);
    }
  }
}

class ValueCodecsFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(store_.LoadMessageFile(PELKOVA_MESSAGE_FILE, MessageStore::kCapacity), MessageStore::kLoaded);
  }

  DosFiles files_;
  MessageStore store_{files_};
};

bool Blank(std::string_view text) { return text.find_first_not_of(' ') == std::string_view::npos; }

// Over every value of every field, with the program's own choice lists:
// Parse understands every text Format writes (it may refuse a blank one,
// or the text of a value outside what the field takes: a group tone outside
// 300 to 3000 Hz, a CTCSS divider above the highest standard tone), and the value
// it gives is written and read back unchanged from then on.
TEST_F(ValueCodecsFileTest, WhatFormatWritesParseReadsBack) {
  for (int f = 0; f < kFieldCount; ++f) {
    const FieldDescription& d = FieldAt(f);
    if (d.kind == FieldKind::kFrequency) continue;
    const FieldContext context{store_.MessageText(d.message), 7, 5};
    const int values = 1 << (d.value.Width() + (d.flag.Present() ? d.flag.Width() : 0));
    const int step = values > 0x10000 ? 37 : 1;
    for (int v = 0; v < values; v += step) {
      const std::string text = FormatFieldValue(d, v, context);
      const Parsed first = ParseFieldValue(d, text, context);
      if (!first.Accepted()) {
        EXPECT_TRUE(Blank(text) || first.refusal != Refusal::kNotInNotation)
            << d.key << " " << v << " \"" << text << "\"";
        continue;
      }
      const std::string again = FormatFieldValue(d, first.value, context);
      const Parsed second = ParseFieldValue(d, again, context);
      ASSERT_TRUE(second.Accepted()) << d.key << " " << v << " \"" << again << "\"";
      ASSERT_EQ(second.value, first.value) << d.key << " " << v << " \"" << again << "\"";
    }
  }
}

TEST(FieldValuesTest, AValueInTwoPlacesCarriesItsFlagAboveItsBits) {
  ImageHeader header{};
  GroupRecord group{};
  header::kPowerOnChannel.Write(header, 4);
  group::kCallRepeats.Write(group, 3);
  const FieldRecords records{header, group, {}};
  EXPECT_EQ(ReadFieldValue(FieldAt(4), records), 4);
  EXPECT_EQ(ReadFieldValue(FieldAt(77), records), 3);
  header::kPowerOnSave.Write(header, 1);
  group::kRepeatFlag.Write(group, 1);
  EXPECT_EQ(ReadFieldValue(FieldAt(4), records), 4 | kSave);
  EXPECT_EQ(ReadFieldValue(FieldAt(77), records), 3 | kRepeat);
  EXPECT_EQ(FormatFieldValue(FieldAt(4), ReadFieldValue(FieldAt(4), records), {}), "Save");
  EXPECT_EQ(FormatFieldValue(FieldAt(77), ReadFieldValue(FieldAt(77), records), {kRepeats}), "3 /R");
}

// Each kind's range at its edges: what the editor can enter is in it, the
// next value out, and a value that stands for one in range is in it too.
TEST(FieldValuesTest, AValueIsInRangeWhenTheEditorCouldHaveEnteredIt) {
  constexpr std::string_view kDecodeModes = "OFF    Single Group  Both                               ";
  struct Case {
    int field;
    FieldContext context;
    int value;
    bool in_range;
  };
  const Case cases[] = {
      {11, {}, 25, true},
      {11, {}, 26, false},  // steps in bits, at most 25
      {18, {}, 2, true},
      {18, {}, 1, false},  // a byte of steps, at least 2
      {46, {}, 1, true},
      {46, {}, 0, false},  // tenths, at least 0.1 s
      {4, {{}, 5}, 4, true},
      {4, {{}, 5}, 5, false},
      {4, {{}, 5}, 7 | kSave, true},  // Save is any channel
      {87, {{}, 1, 4}, 3, true},
      {87, {{}, 1, 4}, 4, false},
      {70, {kDecodeModes}, 3, true},
      {70, {kDecodeModes}, 4, false},  // a blank item
      {70, {}, 0, false},              // no items at all
      {77, {kRepeats}, 5 | kRepeat, true},
      {77, {kRepeats}, 6, false},
      {77, {kRepeats}, 6 | kRepeat, false},
      {34, {}, 0x9999, true},
      {34, {}, 0x999A, false},
      {36, {}, 251, true},
      {36, {}, 250, false},
      {36, {}, 0x0FFF, true},  // 250.0 Hz down to 15.4 Hz
      {56, {}, 168, true},
      {56, {}, 167, false},
      {56, {}, 1680, true},
      {56, {}, 1681, false},
      {56, {}, 0, true},  // the lowest tone
      {83, {}, kToneOff, true},
      {83, {}, 83, true},
      {83, {}, 84, false},
      {83, {}, kNonStandard2, true},
      {83, {}, kHighestToneDivider, true},
      {83, {}, kHighestToneDivider + 1, false},
      {0, {}, 0xFFFF, true},
      {2, {}, 0xFFFF, true},
      {65, {}, 0x1FFFF, true},
      {86, {}, 0xFF, true},
      {78, {}, 0xFFE, true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(InFieldRange(FieldAt(c.field), c.value, c.context), c.in_range) << FieldAt(c.field).key << " " << c.value;
  }
}

}  // namespace
}  // namespace pelkova
