/*
 * Checks that a radio image written as text and read back gives the same stored data, and that
 * edited text is either refused with a precise fault or stored correctly. The base fixture loads
 * the message texts and builds a fresh image, which is the base of each read. Round trips are
 * compared through the encoded data file, so a difference in image or mask shows up as differing
 * bytes. The edit fixture writes one small example image as text, and its tests swap single lines
 * in that text before reading it.
 */
#include "files/text_form.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>

#include "channels/channel_records.h"
#include "files/data_file.h"
#include "params/working_copies.h"
#include "platform/files/dos_files.h"
#include "tests/support/sample_images.h"

namespace pelkova {
namespace {

class TextFormTest : public ::testing::Test {
 protected:
  // The messages come first because writing and reading both use them. A failed ASSERT here also
  // keeps the test body from running, so no test works with an empty store.
  void SetUp() override {
    ASSERT_EQ(messages_.LoadMessageFile(PELKOVA_MESSAGE_FILE, MessageStore::kCapacity), MessageStore::kLoaded);
    WorkingCopies working;
    ResetImage(true, fresh_, working, fresh_mask_);
    FrequencyPlan plan;
    plan.ResetPlan(0);
    StoreWorkingCopies(fresh_, working, plan, 0);
    // Computed last, over the image as StoreWorkingCopies has left it.
    fresh_.ComputeChecksum(true);
  }

  std::string Write(const RadioImage& image, const FieldMaskBits& mask) const {
    return WriteTextForm(image, mask, messages_, "2.01");
  }

  // The fresh image and its mask are the base: a value the text leaves out is taken from them,
  // which AValueLeftOutIsTakenFromTheBaseAndSaidSo relies on.
  TextFormRead Read(const std::string& text) const { return ReadTextForm(text, fresh_, fresh_mask_, messages_); }

  // The data file of the image read back equals the one of the image written.
  ::testing::AssertionResult RoundTrips(const RadioImage& image, const FieldMaskBits& mask) const {
    const std::string text = Write(image, mask);
    const TextFormRead read = Read(text);
    // Faults are looked at before the bytes, so a refused line is reported with its own reason
    // rather than as a difference between two files.
    if (!read.faults.empty()) {
      return ::testing::AssertionFailure()
             << "line " << read.faults[0].line << ": " << read.faults[0].key << ": " << read.faults[0].reason << "\n"
             << text;
    }
    const std::vector<uint8_t> written = EncodeDataFile(image, mask);
    const std::vector<uint8_t> back = EncodeDataFile(read.image, read.mask);
    if (back != written) {
      // Taking both ends lets mismatch stop at the shorter file. If 90 bytes came back equal to
      // the first 90 of 100 written, the offset reported is 90 and the two sizes tell the rest.
      const auto parted = std::mismatch(written.begin(), written.end(), back.begin(), back.end());
      return ::testing::AssertionFailure()
             << "a different data file came back, sizes " << written.size() << " and " << back.size()
             << ", first difference at byte " << parted.first - written.begin() << " of the file, from\n"
             << text;
    }
    return ::testing::AssertionSuccess();
  }

  // Declared before messages_, which takes it in its initializer: members are built in the order
  // of their declaration.
  const DosFiles files_{"."};
  MessageStore messages_{files_};
  RadioImage fresh_;
  FieldMaskBits fresh_mask_{};
};

TEST_F(TextFormTest, ImagesOfTheProgramComeBackByteForByte) {
  EXPECT_TRUE(RoundTrips(fresh_, fresh_mask_));
  FieldMaskBits mask{};
  // RoundTrips takes the mask by reference and starts only when both arguments are ready, so it
  // sees whatever ExampleImage put there, in whichever order the arguments are evaluated.
  EXPECT_TRUE(RoundTrips(testing::ExampleImage(120, 16, mask), mask));
  EXPECT_TRUE(RoundTrips(testing::ExampleImage(3, 2, mask), mask));
}

TEST_F(TextFormTest, RandomImagesComeBackByteForByte) {
  // The fixed seed repeats the same images on each run, so the number in a failure message is
  // enough to find the image again. The ASSERT in the loop stops at the first one that fails.
  std::mt19937 random(1234);
  for (int i = 0; i < 300; ++i) {
    FieldMaskBits mask{};
    const RadioImage image = testing::RandomImage(random, mask);
    ASSERT_TRUE(RoundTrips(image, mask)) << "image " << i;
  }
}

TEST_F(TextFormTest, ItReadsAsTheScreenShowsIt) {
  FieldMaskBits mask{};
  const std::string text = Write(testing::ExampleImage(3, 2, mask), mask);
  // Each piece is searched for in the whole text on its own, so neither their order nor their
  // section is checked. A blank at the end of a piece keeps it from matching a longer key or
  // number: "= 1 " is not found in "= 1000 Hz".
  for (const char* line : {"ptt_lead_in_delay ", "= 50 ms ", "# PTT lead-in delay", "repeater_access_tone ",
                           "= 67.0 Hz", "[group 2]", "locked = repeater_access_tone", "ch | tx_frequency |", "146.5250",
                           "N/A", "alert_tone_frequency", "= 1000 Hz", "frequency_band ", "= 1 "}) {
    EXPECT_NE(text.find(line), std::string::npos) << line << "\n" << text;
  }
  // Only the comment at the top speaks of stored bits: every value's text fixes them.
  EXPECT_EQ(text.find("[raw 0x", text.find("[raw 0x") + 1), std::string::npos) << text;
  EXPECT_EQ(text.find(" \n"), std::string::npos) << "no line ends in a blank";
}

}  // namespace
}  // namespace pelkova

namespace pelkova {
namespace {

// The example image's text with the value of key in section replaced by value.
class TextFormEditTest : public TextFormTest {
 protected:
  // The base SetUp has to run before Write, which needs the messages. The image has three channels
  // and two groups, and the ranges expected in the refusals below ("from 1 to 3", "from 1 to 2")
  // follow from these counts.
  void SetUp() override {
    TextFormTest::SetUp();
    image_ = testing::ExampleImage(3, 2, mask_);
    text_ = Write(image_, mask_);
  }

  // The text with the first line after section that starts with start replaced; its line number in line.
  std::string Replaced(std::string_view section, std::string_view start, std::string_view by, int& line) const {
    std::string text = text_;
    // The line break after the section's name makes this match a header at the end of its line. If
    // it is missing, from is npos, the next search finds nothing either, and the result is an
    // empty string with line left as it was.
    const size_t from = text.find(std::string(section) + "\n");
    // The leading line break ties start to the beginning of a line. The search does not stop at
    // the next header, so start must occur in the named section, or a line of a later one is
    // replaced.
    size_t at = text.find("\n" + std::string(start), from);
    if (from == std::string::npos || at == std::string::npos) return {};
    ++at;
    line = static_cast<int>(std::count(text.begin(), text.begin() + static_cast<long>(at), '\n')) + 1;
    // The line break itself stays, so the lines below keep their numbers even when by is empty.
    text.replace(at, text.find('\n', at) - at, by);
    return text;
  }

  RadioImage image_;
  FieldMaskBits mask_{};
  std::string text_;
};

TEST_F(TextFormEditTest, ABadValueIsRefusedWithItsLineAndWhatTheFieldTakes) {
  struct Case {
    const char* section;
    const char* line;  // the line replaced
    const char* key;
    const char* reason;              // a part of it
    const char* replaces = nullptr;  // the start of the line replaced, when not the key's
  };
  // The values fail at different stages. 57 ms is read by the codec but comes out as 60 ms, and
  // the two numbers differ. [raw 0x1FFFF] needs 17 bits where the code has 16. 146.5260 MHz is
  // 23444.16 steps of 6.25 kHz, so step 23444, which is 146.52500 MHz, is named as the nearest.
  const Case cases[] = {
      {"[group 1]", "alert_tone_frequency = 5000 Hz", "alert_tone_frequency", "a tone from 300 to 3000 Hz"},
      {"[group 1]", "selcall_own_address = 12F4Z", "selcall_own_address", "up to five digits"},
      {"[general]", "ptt_lead_in_delay = 57 ms", "ptt_lead_in_delay", "would be stored as 60 ms"},
      {"[general]", "ptt_lead_in_delay = 10 ms", "ptt_lead_in_delay", "from 20 to 2550 ms in steps of 10"},
      {"[general]", "transmit_timeout = 2 min", "transmit_timeout", "\"2 min\" is not from 0 to 250 sec"},
      {"[general]", "radio_model = Deluxe", "radio_model", "one of Std, Basic, Other, Full"},
      {"[general]", "power_on_channel = 9", "power_on_channel", "Save, or a channel from 1 to 3"},
      {"[general]", "last_programmed = yesterday", "last_programmed", "a date written as 15-Mar-5"},
      {"[general]", "repeater_access_tone = 300 Hz", "repeater_access_tone", "a tone from 15.4 to 250.3 Hz"},
      {"[general]", "pin_code = 12345", "pin_code", "four digits"},
      {"[general]", "radio_id_number = 70000", "radio_id_number", "would be stored as 65535"},
      {"[general]", "frequency_band = 5", "frequency_band", "not a band from 0 to 3"},
      {"[general]", "tx_plan_base = 0x100", "tx_plan_base", "not a plan base"},
      {"[general]", "other_bits = 27:0x40", "other_bits", "byte 27 has only the bits 0x80"},
      {"[general]", "other_bits = 3:0x01", "other_bits", "byte 3 has no bits"},
      {"[general]", "other_bits = 250.0 Hz", "other_bits", "\"250.0\" is not byte:bits"},
      {"[general]", "colour = red", "colour", "no such value in [general]", "radio_model "},
      {"[general]", "pin_code = 1234 [raw 0x1FFFF]", "pin_code", "at most [raw 0xFFFF]"},
      {"[general]", "pin_code = 1234 [raw 0x4321]", "pin_code", "the bits show as \"4321\""},
      {"[template]", "locked = colour", "locked", "\"colour\" is no field the template holds"},
      {"[template]", "unlocked = pin_code", "unlocked", "locked = KEY lines only", "locked "},
      {"[channels]", "1 | 146.5250 | 155.9250 | 10000 | OFF | OFF | OFF | OFF | No scan | 00 | 3 | 0", "group_number",
       "a group from 1 to 2"},
      {"[channels]", "1 | 446.5250 | 155.9250 | 10000 | OFF | OFF | OFF | OFF | No scan | 00 | 1 | 0", "tx_frequency",
       "lies in band 2 (390-520 MHz), the image's frequency_band is 1"},
      {"[channels]", "1 | 146.5260 | 155.9250 | 10000 | OFF | OFF | OFF | OFF | No scan | 00 | 1 | 0", "tx_frequency",
       "not on the channel grid of 6.25 kHz: the nearest is 146.52500"},
      {"[channels]", "1 | 99.0 | 155.9250 | 10000 | OFF | OFF | OFF | OFF | No scan | 00 | 1 | 0", "tx_frequency",
       "is not N/A or a frequency in MHz"},
      {"[channels]", "1 | 146.5250 | 155.9250 | 10000 | OFF | OFF | 3000 | OFF | No scan | 00 | 1 | 0", "tx_sat_code",
       "a CTCSS tone"},
      {"[channels]", "7 | 146.5250 | 155.9250 | 10000 | OFF | OFF | OFF | OFF | No scan | 00 | 1 | 0", "ch",
       "this row is channel 1"},
  };
  for (const Case& c : cases) {
    int line = 0;
    const std::string replaced(c.line);
    const bool row = std::string_view(c.section) == "[channels]";
    // A row is found by its padded channel number, which also lets the row numbered 7 take the
    // place of channel 1. Other lines are found by their own key with the blank after it, as in
    // "pin_code ". Keys that the section does not hold, such as colour, name the line to replace
    // themselves.
    const std::string start = c.replaces != nullptr ? c.replaces
                              : row                 ? "1  |"
                                                    : replaced.substr(0, replaced.find(' ') + 1);
    const std::string text = Replaced(c.section, start, c.line, line);
    // Empty text means that the line to replace was not found, so the case itself no longer fits
    // the written form.
    ASSERT_FALSE(text.empty()) << c.line;
    const TextFormRead read = Read(text);
    // The message is built only when the count is not 1, so a list that is not empty then has a
    // second fault to show.
    ASSERT_EQ(read.faults.size(), 1u) << c.line << (read.faults.empty() ? "" : "\n" + read.faults[1].reason);
    EXPECT_EQ(read.faults[0].line, line) << c.line;
    EXPECT_EQ(read.faults[0].key, c.key) << c.line;
    EXPECT_NE(read.faults[0].reason.find(c.reason), std::string::npos) << c.line << "\n" << read.faults[0].reason;
  }
}

TEST_F(TextFormEditTest, AnEditedValueIsStoredAsTheScreenStoresIt) {
  int line = 0;
  // Headers count groups from 1 and the image from 0, so [group 2] is Group(1) below.
  const std::string text = Replaced("[group 2]", "alert_tone_frequency", "alert_tone_frequency = 2000 Hz", line);
  const TextFormRead read = Read(text);
  ASSERT_TRUE(read.faults.empty()) << read.faults[0].reason;
  EXPECT_EQ(group::kAlertToneDivider.Read(read.image.Group(1)), 252);  // 504000 / 2000
  // The other group keeps its 1000 Hz: 504000 / 1000 = 504.
  EXPECT_EQ(group::kAlertToneDivider.Read(read.image.Group(0)), 504);
}

TEST_F(TextFormEditTest, ALowerChannelMovesThePlanBaseAndTheOthersKeepTheirFrequencies) {
  int line = 0;
  std::string text = Replaced("[channels]", "1  |",
                              "1 | 145.0000 | 155.9250 | 10000 | OFF | OFF | OFF | OFF | No scan | 00 | 1 | 0", line);
  const TextFormRead read = Read(text);
  ASSERT_TRUE(read.faults.empty()) << read.faults[0].reason;
  // 145 MHz is 23200 steps of 6250 Hz, and the whole division by 1024 gives a base of 22, dropping
  // the remaining 672 steps.
  EXPECT_EQ(header::kTxPlanBase.Read(read.image.Bytes()), 145000000 / 6250 / 1024);
  const std::string again = Write(read.image, read.mask);
  // Writing the image again derives the frequencies from the stored base, so this shows that
  // channel 2 still comes out right. Its 146.5563 is 146.55625 MHz, a point on the 6.25 kHz grid,
  // at four decimals.
  EXPECT_NE(again.find("2  | 146.5563"), std::string::npos) << again;
  EXPECT_NE(again.find("1  | 145.0000"), std::string::npos) << again;
}

TEST_F(TextFormEditTest, GroupsThatComeOutAlikeAreMergedAsTheStoreMergesThem) {
  int line = 0;
  std::string text = Replaced("[group 2]", "decoder_hold_time", "decoder_hold_time = 100 ms", line);
  // Replaced always starts from text_, so the first edit has to be put there for the second one to
  // build on it. The groups merge only with both edits in place.
  text_ = text;
  text = Replaced("[group 2]", "selcall_own_address", "selcall_own_address = 12340", line);
  const TextFormRead read = Read(text);
  ASSERT_TRUE(read.faults.empty()) << read.faults[0].reason;
  EXPECT_EQ(read.image.GroupCount(), 1);
  // Channel 2 must point at the one group left, index 0; an index of 1 would name a group that is
  // gone.
  EXPECT_EQ(channel::kGroupIndex.Read(read.image.Channel(1)), 0);
  ASSERT_FALSE(read.notes.empty());
  EXPECT_NE(read.notes.back().find("rebuilt"), std::string::npos);
}

TEST_F(TextFormEditTest, AValueLeftOutIsTakenFromTheBaseAndSaidSo) {
  int line = 0;
  // Replacing with nothing leaves a blank line, which the reader passes over, so the key counts as
  // not given.
  const std::string text = Replaced("[general]", "radio_id_number", "", line);
  const TextFormRead read = Read(text);
  ASSERT_TRUE(read.faults.empty()) << read.faults[0].reason;
  EXPECT_EQ(header::kRadioIdNumber.Read(read.image.Bytes()), 0);  // the fresh base's
  ASSERT_EQ(read.notes.size(), 1u);
  EXPECT_EQ(read.notes[0], "[general]: not given, taken from the base image: radio_id_number");
}

TEST_F(TextFormEditTest, EveryBadLineIsReported) {
  std::string text = text_ + "[group 3]\nanswer_delay = forever\n[colours]\n";
  const TextFormRead read = Read(text);
  ASSERT_EQ(read.faults.size(), 1u);  // the sections are checked before the values
  EXPECT_NE(read.faults[0].reason.find("no section [colours]"), std::string::npos);
  int line = 0;
  text = Replaced("[general]", "radio_model", "radio_model = Deluxe", line);
  // A length of 0 inserts without removing anything. The original pin_code line therefore stays,
  // which is what makes the code appear twice.
  text.replace(text.find("pin_code "), 0, "pin_code = 99999\n");
  const TextFormRead two = Read(text);
  ASSERT_EQ(two.faults.size(), 3u);  // the bad model, the bad code, and the code given twice
}

TEST(TextFormLooksTest, ATextFormOpensASection) {
  EXPECT_TRUE(LooksLikeTextForm("# pelkova\n\n[general]\n"));
  // The three bytes are the UTF-8 byte order mark that some editors put in front of a text; the
  // header must be recognised directly behind it.
  EXPECT_TRUE(LooksLikeTextForm("\xEF\xBB\xBF[channels]\n"));
  EXPECT_FALSE(LooksLikeTextForm("ch,tx_frequency\n1,146.525\n"));
  EXPECT_FALSE(LooksLikeTextForm("# only a comment\n"));
}

}  // namespace
}  // namespace pelkova
