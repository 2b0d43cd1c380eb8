/*
 * Tests the image checks against the program's own message file. The parameterised test takes a
 * settled image, lets a case change it, and compares the complete list of findings, so an extra,
 * missing or misplaced finding fails it. The FindingTest tests build findings by hand and check
 * how they are refused, named and worded. Both fixtures load the messages through WithMessages and
 * stop in SetUp if that did not work.
 */
#include "channels/image_checks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "params/field_codecs.h"
#include "params/field_table.h"
#include "platform/files/dos_files.h"
#include "tests/support/settled_image.h"

namespace pelkova {

// GoogleTest finds this by argument-dependent lookup in Finding's namespace, so it must stay
// outside the unnamed namespace below; inside, it would not be found and failures would lose this
// readable form.
void PrintTo(const Finding& f, std::ostream* os) {
  *os << SeverityKey(f.severity) << " " << CheckCodeKey(f.code) << " " << FindingSubject(f) << " value " << f.value
      << " band " << f.band;
}

namespace {

// Worked out: 6250 * (22 * 1024 + 2 * 458) = 6250 * 23444 = 146,525,000 Hz. The offset counts
// twice, so one step of it moves the frequency by 12.5 kHz.
constexpr double kChannelOne = 146.525e6;  // band 1: plan base 22, transmit offset 458, step 6250 Hz
constexpr int kBandOne = 1;
// 6250 * (22 * 1024 + 2 * 2656) = 174,000,000 Hz, exactly the upper limit; one more gives
// 174,012,500 Hz.
constexpr int kTopOfBandOne = 2656;  // the transmit offset of 174.0000 MHz

RadioImage SettledImage() { return testing::SettledImage(1, kChannelOne); }

// Record, number and field keep their defaults, which makes the finding one about the image as a
// whole.
Finding Error(CheckCode code, int64_t value) { return {.severity = Severity::kError, .code = code, .value = value}; }

// Severity is not set here: it comes from Finding's default, kWarning, and the expected lists rely
// on that.
Finding Warning(CheckCode code, Record record = Record::kHeader, int number = 0, int field = kNoField,
                int64_t value = 0, int band = 0) {
  return {.code = code, .record = record, .number = number, .field = field, .value = value, .band = band};
}

Finding OutOfRange(Record record, int number, int field, int64_t value) {
  return Warning(CheckCode::kOutOfRange, record, number, field, value);
}

// Channels copies of channel 1.
void SetChannels(RadioImage& image, int channels) {
  // Channel 1 is taken out by value, so the loop copies from a record of its own and not from the
  // image it is changing. Existing records after the first are overwritten, so changes to single
  // channels must come after this call.
  const ChannelRecord first = [&] {
    ChannelRecord record;
    std::ranges::copy(image.Channel(0), record.begin());
    return record;
  }();
  image[header::kChannelCount.offset] = static_cast<uint8_t>(channels);
  for (int c = 1; c < channels; ++c) std::ranges::copy(first, image.Channel(c).begin());
}

// One row of the table: change is applied to a fresh settled image, and expected is the full
// result in order, not a selection.
struct CheckCase {
  std::string name;
  std::function<void(RadioImage&)> change;
  bool in_data_file;
  std::vector<Finding> expected;
};

// Without this, GoogleTest would show a case as raw bytes. It stands in the unnamed namespace
// because CheckCase does.
void PrintTo(const CheckCase& c, std::ostream* os) { *os << c.name; }

// Must stay above kCases, which copies it while being initialised: objects in one source file are
// initialised in the order of their definitions.
const Finding kNotSaved = Warning(CheckCode::kNotSaved);

// Most range cases sit one step past a limit, so a shifted limit shows up. In ReceiveAboveTheBand
// the expected figure is 6250 * (19456 + 8188) + 21,400,000 = 194,175,000 Hz, well above the
// band's 174 MHz.
const std::vector<CheckCase> kCases = {
    {"SettledAndSaved", [](RadioImage&) {}, true, {}},
    {"SettledButInNoFile", [](RadioImage&) {}, false, {kNotSaved}},
    // Counts that make no image: nothing inside it is looked at.
    {"NoChannels",
     [](RadioImage& i) { i[header::kChannelCount.offset] = 0; },
     false,
     {Error(CheckCode::kChannelCount, 0)}},
    {"NoGroups", [](RadioImage& i) { i[header::kGroupCount.offset] = 0; }, true, {Error(CheckCode::kGroupCount, 0)}},
    {"SeventeenGroups",
     [](RadioImage& i) { i[header::kGroupCount.offset] = 17; },
     true,
     {Error(CheckCode::kGroupCount, 17)}},
    // T = 36 + 28 + 16 NC + 2: 1986 with 120 channels may be programmed, 2002 with 121 not.
    {"LargestThatMayBeProgrammed", [](RadioImage& i) { SetChannels(i, 120); }, true, {}},
    {"TooLargeToProgram",
     [](RadioImage& i) { SetChannels(i, 121); },
     false,
     {Error(CheckCode::kTooLarge, 2002), kNotSaved}},
    {"ChannelWithoutAnyFrequency",
     [](RadioImage& i) {
       // The second channel is the one emptied: the expected number 2 shows that counting starts
       // at 1, and channel 1 must stay without a finding.
       SetChannels(i, 2);
       channel::kTxOffset.Write(i.Channel(1), channel::kNoFrequency);
       channel::kRxOffset.Write(i.Channel(1), channel::kNoFrequency);
     },
     true,
     {Warning(CheckCode::kNoFrequency, Record::kChannel, 2)}},
    {"ChannelWithoutAReceiveFrequency",
     [](RadioImage& i) { channel::kRxOffset.Write(i.Channel(0), channel::kNoFrequency); },
     true,
     {Warning(CheckCode::kNoFrequency, Record::kChannel, 1, 79)}},
    {"TopOfTheBand", [](RadioImage& i) { channel::kTxOffset.Write(i.Channel(0), kTopOfBandOne); }, true, {}},
    {"AboveTheBand",
     [](RadioImage& i) { channel::kTxOffset.Write(i.Channel(0), kTopOfBandOne + 1); },
     true,
     {Warning(CheckCode::kOutsideBand, Record::kChannel, 1, 78, 174'012'500, kBandOne)}},
    // The receive plan base is 19; the frequency lies the intermediate frequency above the divider number's.
    {"ReceiveAboveTheBand",
     [](RadioImage& i) { channel::kRxOffset.Write(i.Channel(0), 0xFFE); },
     true,
     {Warning(CheckCode::kOutsideBand, Record::kChannel, 1, 79, 6250LL * (19 * 1024 + 2 * 0xFFE) + 21'400'000,
              kBandOne)}},
    {"HeaderValuesOutsideTheirRanges",
     [](RadioImage& i) {
       header::kTransmitTimeout.Write(i.Bytes(), 26);      // field 11, at most 25
       header::kPttLeadInDelay.Write(i.Bytes(), 1);        // field 18, at least 2
       header::kPinCode.Write(i.Bytes(), 0x00A0);          // field 34, a nibble that is no digit
       header::kRepeaterAccessTone.Write(i.Bytes(), 250);  // field 36, above 250.3 Hz
       header::kToneBurstLength.Write(i.Bytes(), 0);       // field 46, at least 0.1 s
     },
     true,
     {OutOfRange(Record::kHeader, 0, 11, 26), OutOfRange(Record::kHeader, 0, 18, 1),
      OutOfRange(Record::kHeader, 0, 34, 0x00A0), OutOfRange(Record::kHeader, 0, 36, 250),
      OutOfRange(Record::kHeader, 0, 46, 0)}},
    {"PowerOnChannelBeyondTheLast",
     [](RadioImage& i) {
       // The stored channel counts from 0, so in an image with one channel the value 1 already
       // lies past the last.
       header::kPowerOnSave.Write(i.Bytes(), 0);
       header::kPowerOnChannel.Write(i.Bytes(), 1);
     },
     true,
     {OutOfRange(Record::kHeader, 0, 4, 1)}},
    {"GroupValuesOutsideTheirRanges",
     [](RadioImage& i) {
       // Divider and tone run in opposite directions: one below the lowest divider is a tone above
       // the highest allowed.
       group::kAlertToneDivider.Write(i.Group(0), kLowestGroupToneDivider - 1);  // field 56, above 3000 Hz
       group::kDecoderHoldTime.Write(i.Group(0), 2);                             // field 61, at least 3
       group::kDecodeMode.Write(i.Group(0), 4);                                  // field 70, a blank item
       group::kCallRepeats.Write(i.Group(0), 6);                                 // field 77, 0 to 5
     },
     true,
     {OutOfRange(Record::kGroup, 1, 56, kLowestGroupToneDivider - 1), OutOfRange(Record::kGroup, 1, 61, 2),
      OutOfRange(Record::kGroup, 1, 70, 4), OutOfRange(Record::kGroup, 1, 77, 6)}},
    {"ChannelValuesOutsideTheirRanges",
     [](RadioImage& i) {
       channel::kTxSat.Write(i.Channel(0), 200);         // field 83, no tone code
       channel::kGroupIndex.Write(i.Channel(0), 1);      // field 87, one group only
       channel::kDefaultStatus.Write(i.Channel(0), 10);  // field 88, a digit
     },
     true,
     {OutOfRange(Record::kChannel, 1, 83, 200), OutOfRange(Record::kChannel, 1, 87, 1),
      OutOfRange(Record::kChannel, 1, 88, 10)}},
    // The image as a whole first, then its header, groups and channels.
    {"InTheOrderOfTheImage",
     [](RadioImage& i) {
       // Channels are added first, since SetChannels would overwrite channel 2. The values are
       // then written back to front, channel 2 before channel 1 before group before header, so the
       // expected order can come only from the walk through the image.
       SetChannels(i, 2);
       channel::kDefaultStatus.Write(i.Channel(1), 10);
       channel::kDefaultStatus.Write(i.Channel(0), 11);
       group::kDecoderHoldTime.Write(i.Group(0), 0);
       header::kTransmitTimeout.Write(i.Bytes(), 31);
     },
     false,
     {kNotSaved, OutOfRange(Record::kHeader, 0, 11, 31), OutOfRange(Record::kGroup, 1, 61, 0),
      OutOfRange(Record::kChannel, 1, 88, 11), OutOfRange(Record::kChannel, 2, 88, 10)}},
};

// The program's own message file: the choice fields' items and the texts.
class WithMessages {
 protected:
  // The result is kept for SetUp because a fatal ASSERT cannot be used in a constructor.
  WithMessages() { loaded_ = messages_.LoadMessageFile(PELKOVA_MESSAGE_FILE, MessageStore::kCapacity); }

  // Declared before messages_, which is built from it.
  DosFiles files_;
  MessageStore messages_{files_};
  int loaded_;
};

class ImageChecksTest : public WithMessages, public ::testing::TestWithParam<CheckCase> {
 protected:
  void SetUp() override { ASSERT_EQ(loaded_, MessageStore::kLoaded); }
};

class FindingTest : public WithMessages, public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(loaded_, MessageStore::kLoaded); }
};

TEST_P(ImageChecksTest, FindsWhatTheImageHolds) {
  const CheckCase& c = GetParam();
  RadioImage image = SettledImage();
  c.change(image);
  // Finding's defaulted comparison covers every member, so value and band must match as well as
  // code and place.
  EXPECT_EQ(CheckImage(image, messages_, c.in_data_file), c.expected);
}

// The case's name becomes part of the test's name, so it must be unique and made of letters and
// digits.
INSTANTIATE_TEST_SUITE_P(Images, ImageChecksTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<CheckCase>& info) { return info.param.name; });

TEST_F(FindingTest, OnlyErrorsRefuse) {
  EXPECT_FALSE(HasErrors(std::vector<Finding>{}));
  EXPECT_FALSE(HasErrors(std::vector<Finding>{kNotSaved, Warning(CheckCode::kNoFrequency, Record::kChannel, 1)}));
  // The error stands behind a warning here, so looking at the first finding alone would not pass.
  EXPECT_TRUE(HasErrors(std::vector<Finding>{kNotSaved, Error(CheckCode::kTooLarge, 2002)}));
}

// Scripts read these: a change here breaks them.
TEST_F(FindingTest, TheMachineFormNamesSeverityCodeAndSubject) {
  EXPECT_EQ(SeverityKey(Severity::kError), "error");
  EXPECT_EQ(SeverityKey(Severity::kWarning), "warning");
  const std::vector<std::pair<CheckCode, std::string_view>> codes{
      {CheckCode::kTooLarge, "too_large"},       {CheckCode::kChannelCount, "channel_count"},
      {CheckCode::kGroupCount, "group_count"},   {CheckCode::kChecksumOutside, "checksum_outside"},
      {CheckCode::kNoFrequency, "no_frequency"}, {CheckCode::kOutOfRange, "out_of_range"},
      {CheckCode::kOutsideBand, "outside_band"}, {CheckCode::kNotSaved, "not_saved"},
  };
  // Ties this list to the message table: a code added there without a key here stops the test.
  ASSERT_EQ(codes.size(), kCheckCodeMessages.size());
  for (const auto& [code, key] : codes) EXPECT_EQ(CheckCodeKey(code), key);

  EXPECT_EQ(FindingSubject(kNotSaved), "image");
  EXPECT_EQ(FindingSubject(Error(CheckCode::kTooLarge, 2002)), "image");
  EXPECT_EQ(FindingSubject(OutOfRange(Record::kHeader, 0, 11, 26)), "field 11 transmit_timeout");
  // No image is involved: the group number is taken from the finding as it stands.
  EXPECT_EQ(FindingSubject(OutOfRange(Record::kGroup, 2, 51, 31)), "group 2 field 51 encoder_tone_gap");
  EXPECT_EQ(FindingSubject(Warning(CheckCode::kNoFrequency, Record::kChannel, 5)), "channel 5");
  EXPECT_EQ(FindingSubject(Warning(CheckCode::kNoFrequency, Record::kChannel, 5, 78)),
            "channel 5 field 78 tx_frequency");
}

TEST_F(FindingTest, TheTextIsTheCodesMessageWithItsFigure) {
  const MessageStore& messages = messages_;
  // Looks the message up as FindingText does, so the tests below fix the figure and its spacing
  // but leave the wording to the message file.
  const auto text = [&](CheckCode code) {
    return std::string(messages.MessageText(kCheckCodeMessages[static_cast<size_t>(code)]));
  };
  EXPECT_EQ(FindingText(Error(CheckCode::kTooLarge, 2002), messages), text(CheckCode::kTooLarge) + " 2002");
  EXPECT_EQ(FindingText(Error(CheckCode::kGroupCount, 17), messages), text(CheckCode::kGroupCount) + " 17");
  EXPECT_EQ(FindingText(OutOfRange(Record::kHeader, 0, 11, 26), messages), text(CheckCode::kOutOfRange) + " 26");
  EXPECT_EQ(FindingText(Warning(CheckCode::kOutsideBand, Record::kChannel, 1, 78, 174'012'500, kBandOne), messages),
            text(CheckCode::kOutsideBand) + " 174.0125 (132-174)");
  EXPECT_EQ(FindingText(Warning(CheckCode::kNoFrequency, Record::kChannel, 1), messages),
            text(CheckCode::kNoFrequency));
  EXPECT_EQ(FindingText(kNotSaved, messages), text(CheckCode::kNotSaved));
  // If both lookups gave the same text, say an empty one, the equalities above would still hold;
  // this rules that out.
  EXPECT_NE(text(CheckCode::kNotSaved), text(CheckCode::kNoFrequency));
}

}  // namespace
}  // namespace pelkova
