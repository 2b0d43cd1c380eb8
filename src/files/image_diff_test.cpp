#include "files/image_diff.h"

#include <gtest/gtest.h>

#include "params/image_layout.h"
#include "platform/files/dos_files.h"
#include "tests/support/sample_images.h"

namespace pelkova {
namespace {

TEST(ImageDiffTest, OneLinePerDifferingValueByKey) {
  const DosFiles files(".");
  MessageStore messages(files);
  ASSERT_EQ(messages.LoadMessageFile(PELKOVA_MESSAGE_FILE, MessageStore::kCapacity), MessageStore::kLoaded);
  FieldMaskBits mask{};
  const RadioImage before = testing::ExampleImage(3, 2, mask);
  FieldMaskBits other_mask = mask;
  RadioImage after = testing::ExampleImage(4, 2, other_mask);
  header::kPttLeadInDelay.Write(after.Bytes(), 7);
  group::kDecoderHoldTime.Write(after.Group(1), 12);
  channel::kScanMode.Write(after.Channel(0), 3);
  FlipFieldBit(other_mask, 34);

  std::vector<std::string> lines;
  for (const ValueChange& change :
       CompareImageValues(ListImageValues(before, mask, messages), ListImageValues(after, other_mask, messages))) {
    lines.push_back(ChangeLine(change));
  }
  ASSERT_GE(lines.size(), 5u);
  EXPECT_EQ(lines[0], "ptt_lead_in_delay: 50 ms \u2192 70 ms");
  EXPECT_EQ(lines[1], "template pin_code: editable \u2192 locked");
  EXPECT_EQ(lines[2], "group 2 decoder_hold_time: 110 ms \u2192 120 ms");
  EXPECT_EQ(lines[3], "channel 1 scan_mode: No scan \u2192 Autoscan");
  // The fourth channel only the second image has: each of its values.
  EXPECT_EQ(lines[4], "channel 4 tx_frequency: (none) \u2192 146.6063");
  EXPECT_EQ(lines.size(), 4u + FieldsOf(Record::kChannel).size());
  EXPECT_TRUE(
      CompareImageValues(ListImageValues(before, mask, messages), ListImageValues(before, mask, messages)).empty());
}

}  // namespace
}  // namespace pelkova
