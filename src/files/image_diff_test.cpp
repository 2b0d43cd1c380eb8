/*
 * Checks that CompareImageValues pairs values by key and that ChangeLine words each difference.
 * The first test compares two example images through ListImageValues and the real message file;
 * the second uses hand-made lists whose order differs, so that pairing by position cannot succeed.
 */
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
  // Raw 7 shows as 70 ms and raw 12 below as 120 ms. Group(1) and Channel(0) count from 0, while
  // the lines name group 2 and channel 1.
  header::kPttLeadInDelay.Write(after.Bytes(), 7);
  group::kDecoderHoldTime.Write(after.Group(1), 12);
  channel::kScanMode.Write(after.Channel(0), 3);
  FlipFieldBit(other_mask, 34);

  std::vector<std::string> lines;
  for (const ValueChange& change :
       CompareImageValues(ListImageValues(before, mask, messages), ListImageValues(after, other_mask, messages))) {
    lines.push_back(ChangeLine(change));
  }
  // Stops the test before the indexing below could run past the end.
  ASSERT_GE(lines.size(), 5u);
  EXPECT_EQ(lines[0], "ptt_lead_in_delay: 50 ms \u2192 70 ms");
  EXPECT_EQ(lines[1], "template pin_code: editable \u2192 locked");
  EXPECT_EQ(lines[2], "group 2 decoder_hold_time: 110 ms \u2192 120 ms");
  EXPECT_EQ(lines[3], "channel 1 scan_mode: No scan \u2192 Autoscan");
  // The fourth channel only the second image has: each of its values.
  EXPECT_EQ(lines[4], "channel 4 tx_frequency: (none) \u2192 146.6063");
  // Four edited values, then one line for each field of the added channel.
  EXPECT_EQ(lines.size(), 4u + FieldsOf(Record::kChannel).size());
  EXPECT_TRUE(
      CompareImageValues(ListImageValues(before, mask, messages), ListImageValues(before, mask, messages)).empty());
}

// Images of other layouts (a group more, the channels after it moved)
// list their values in other places: each is still found by its key.
TEST(ImageDiffTest, ValuesOutOfPlaceAreFoundByKey) {
  const auto value = [](ValuePlace place, int number, std::string_view key, std::string cell) {
    return ImageValue{.place = place, .number = number, .field = kNoField, .key = key, .cell = std::move(cell)};
  };
  const std::vector<ImageValue> before = {
      value(ValuePlace::kGeneral, 0, "a", "1"), value(ValuePlace::kGroup, 1, "x", "1"),
      value(ValuePlace::kGroup, 2, "x", "2"), value(ValuePlace::kChannel, 1, "f", "1")};
  // Only "a" keeps its place. Group 1 is found unchanged at the end and gives no line, group 2 is
  // gone, and channel 2 is left over, so it comes last.
  const std::vector<ImageValue> after = {
      value(ValuePlace::kGeneral, 0, "a", "1"), value(ValuePlace::kChannel, 1, "f", "9"),
      value(ValuePlace::kChannel, 2, "f", "3"), value(ValuePlace::kGroup, 1, "x", "1")};
  std::vector<std::string> lines;
  for (const ValueChange& change : CompareImageValues(before, after)) lines.push_back(ChangeLine(change));
  EXPECT_EQ(lines, (std::vector<std::string>{"group 2 x: 2 \u2192 (none)", "channel 1 f: 1 \u2192 9",
                                             "channel 2 f: (none) \u2192 3"}));
}

}  // namespace
}  // namespace pelkova
