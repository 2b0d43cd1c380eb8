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
  void SetUp() override {
    ASSERT_EQ(messages_.LoadMessageFile(PELKOVA_MESSAGE_FILE, MessageStore::kCapacity), MessageStore::kLoaded);
    WorkingCopies working;
    ResetImage(true, fresh_, working, fresh_mask_);
    FrequencyPlan plan;
    plan.ResetPlan(0);
    StoreWorkingCopies(fresh_, working, plan, 0);
    fresh_.ComputeChecksum(true);
  }

  std::string Write(const RadioImage& image, const FieldMaskBits& mask) const {
    return WriteTextForm(image, mask, messages_, "2.01");
  }

  TextFormRead Read(const std::string& text) const { return ReadTextForm(text, fresh_, fresh_mask_, messages_); }

  // The data file of the image read back equals the one of the image written.
  ::testing::AssertionResult RoundTrips(const RadioImage& image, const FieldMaskBits& mask) const {
    const std::string text = Write(image, mask);
    const TextFormRead read = Read(text);
    if (!read.faults.empty()) {
      return ::testing::AssertionFailure() << "line " << read.faults[0].line << ": " << read.faults[0].key << ": "
                                           << read.faults[0].reason << "\n" << text;
    }
    const std::vector<uint8_t> written = EncodeDataFile(image, mask);
    const std::vector<uint8_t> back = EncodeDataFile(read.image, read.mask);
    if (back != written) {
      const auto parted = std::mismatch(written.begin(), written.end(), back.begin(), back.end());
      return ::testing::AssertionFailure() << "a different data file came back, sizes " << written.size() << " and "
                                           << back.size() << ", first difference at byte "
                                           << parted.first - written.begin() << " of the file, from\n" << text;
    }
    return ::testing::AssertionSuccess();
  }

  const DosFiles files_{"."};
  MessageStore messages_{files_};
  RadioImage fresh_;
  FieldMaskBits fresh_mask_{};
};

TEST_F(TextFormTest, ImagesOfTheProgramComeBackByteForByte) {
  EXPECT_TRUE(RoundTrips(fresh_, fresh_mask_));
  FieldMaskBits mask{};
  EXPECT_TRUE(RoundTrips(testing::ExampleImage(120, 16, mask), mask));
  EXPECT_TRUE(RoundTrips(testing::ExampleImage(3, 2, mask), mask));
}

TEST_F(TextFormTest, RandomImagesComeBackByteForByte) {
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
  for (const char* line : {"ptt_lead_in_delay ", "= 50 ms ", "# PTT lead-in delay", "repeater_access_tone ",
                           "= 67.0 Hz", "[group 2]", "locked = repeater_access_tone", "ch | tx_frequency |",
                           "146.5250", "N/A", "alert_tone_frequency", "= 1000 Hz", "frequency_band ", "= 1 "}) {
    EXPECT_NE(text.find(line), std::string::npos) << line << "\n" << text;
  }
  // Only the comment at the top speaks of stored bits: every value's text fixes them.
  EXPECT_EQ(text.find("[raw 0x", text.find("[raw 0x") + 1), std::string::npos) << text;
  EXPECT_EQ(text.find(" \n"), std::string::npos) << "no line ends in a blank";
}

}  // namespace
}  // namespace pelkova
