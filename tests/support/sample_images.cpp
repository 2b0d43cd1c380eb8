/*
 * Builds whole radio images for tests, either orderly or random. ExampleImage starts from the
 * defaults, stores them through the working copies, then writes header, group and channel fields
 * straight into the image. RandomImage draws the counts, fills the size they give with random
 * bytes and puts the counts back. Both store the checksum after the last change to the image.
 */
#include "tests/support/sample_images.h"

#include "channels/channel_records.h"
#include "params/field_table.h"
#include "params/signalling_codes.h"
#include "params/working_copies.h"
#include "platform/date_time.h"

namespace pelkova::testing {

RadioImage ExampleImage(int channels, int groups, FieldMaskBits& mask) {
  RadioImage image;
  WorkingCopies working;
  ResetImage(true, image, working, mask);
  FrequencyPlan plan;
  plan.ResetPlan(working.WorkingHeader[header::kFrequencyPlan.offset]);
  // This has to come before the direct writes below, which change the image and not the working
  // copies.
  StoreWorkingCopies(image, working, plan, 0);

  image[header::kChannelCount.offset] = static_cast<uint8_t>(channels);
  image[header::kGroupCount.offset] = static_cast<uint8_t>(groups);
  const std::span<uint8_t> head = image.Bytes();
  header::kFrequencyBand.Write(head, 1);
  header::kTxPlanBase.Write(head, 22);  // 146.5250 MHz is 23444 steps of 6.25 kHz
  header::kRxPlanBase.Write(head, 19);
  header::kPttLeadInDelay.Write(head, 5);
  header::kRadioIdNumber.Write(head, 4711);
  header::kPinCode.Write(head, 0x1234);
  header::kRepeaterAccessTone.Write(head, 939);  // 67.0 Hz
  header::kPilotTone.Write(head, 939);
  header::kToneBurstLength.Write(head, 3);
  for (int g = 0; g < groups; ++g) {
    const std::span<uint8_t> group = image.Group(g);
    // Fields not written below stay zero in every group.
    std::fill(group.begin(), group.end(), 0);
    group::kEncoderFirstTone.Write(group, 14);
    group::kEncoderToneLength.Write(group, 14);
    group::kDecoderFirstTone.Write(group, 14);
    group::kDecoderToneLength.Write(group, 14);
    // Group 0 gets 10 and group 3 gets 13; the own address counts up in the same way.
    group::kDecoderHoldTime.Write(group, 10 + g);  // what makes each group its own
    group::kAlertToneDivider.Write(group, 504);    // 1000 Hz
    group::kOwnAddress.Write(group, 0x12340 + g);
    group::kPrimaryTxAddress.Write(group, 0x55555);
    group::kGroupCallAddress.Write(group, kSelcallOff);
    group::kSecondaryTxAddress.Write(group, kSelcallOff);
  }
  for (int c = 0; c < channels; ++c) {
    const std::span<uint8_t> record = image.Channel(c);
    std::fill(record.begin(), record.end(), 0);
    channel::kTxAddress.Write(record, 0x10000 + c);
    channel::kRxAddress.Write(record, kSelcallOff);
    channel::kRxSecondAddress.Write(record, kSelcallOff);
    channel::kTxOffset.Write(record, 458 + 2 * c);
    // Channels 2, 9, 16 and so on have no receive frequency; channel 3 gets 1034 + 6 = 1040.
    channel::kRxOffset.Write(record, c % 7 == 2 ? channel::kNoFrequency : 1034 + 2 * c);
    channel::kTxLowBit.Write(record, c % 2);
    channel::kTxSat.Write(record, c % 3 == 0 ? kToneOff : ToneDivider(670));
    channel::kScanMode.Write(record, c % 4);
    // Channels go round the groups, so groups must be at least 1, and with fewer channels than
    // groups the last groups stay unused.
    channel::kGroupIndex.Write(record, c % groups);
    channel::kDefaultStatus.Write(record, c % 10);
    // Two decimal digits, one in each half of the byte: channel 37 gives 0x37, channel 123 gives
    // 0x23.
    channel::kDisplayDigits.Write(record, ((c / 10 % 10) << 4) | (c % 10));
  }
  // The screen raises what it shows to the field's minimum.
  for (int field = 0; field < kFieldCount; ++field) {
    const FieldDescription& d = FieldAt(field);
    const bool numeric = d.kind == FieldKind::kBits || d.kind == FieldKind::kScaled || d.kind == FieldKind::kTenths;
    const std::span<uint8_t> record = d.value.record == Record::kHeader  ? image.Bytes()
                                      : d.value.record == Record::kGroup ? image.Group(0)
                                                                         : image.Channel(0);
    // Group 0 speaks for all groups here: when its value is below the minimum, every group gets
    // the minimum. A channel field is looked at and raised in channel 0 alone.
    if (!numeric || d.value.Read(record) >= d.min) continue;
    for (int g = 0; g < (d.value.record == Record::kGroup ? groups : 1); ++g) {
      d.value.Write(d.value.record == Record::kGroup ? image.Group(g) : record, d.min);
    }
  }
  DateTimeRecord date;
  date.day = 24;
  date.month = 12;
  date.years = 45;
  header::kDate.Write(head, PackDate(date));
  // At eight fields to the byte, byte 4 stands for fields 32 to 39, and its two halves differ.
  mask[4] = 0x0F;  // fields 36 to 39 locked
  image.ComputeChecksum(true);
  return image;
}

RadioImage RandomImage(std::mt19937& random, FieldMaskBits& mask) {
  std::uniform_int_distribution<int> byte(0, 255);
  RadioImage image;
  // The counts are drawn first because the size depends on them. The fill then runs over their
  // bytes in the header, so they are written again after it.
  const int channels = std::uniform_int_distribution<int>(kMinChannels, 120)(random);
  const int groups = std::uniform_int_distribution<int>(kMinGroups, static_cast<int>(kMaxGroups))(random);
  const size_t size = TotalSizeFor(channels, groups);
  for (size_t i = 0; i < size; ++i) image[i] = static_cast<uint8_t>(byte(random));
  image[header::kChannelCount.offset] = static_cast<uint8_t>(channels);
  image[header::kGroupCount.offset] = static_cast<uint8_t>(groups);
  image.ComputeChecksum(true);
  for (uint8_t& b : mask) b = static_cast<uint8_t>(byte(random));
  return image;
}

}  // namespace pelkova::testing
