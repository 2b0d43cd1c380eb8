/*
 * Makes an image whose fields already have the values the editors would write, starting from the
 * defaults. The header, the group and the frequency are set in the working copies, which are
 * stored as channel 0; further channels are then inserted into the image and the checksum is
 * computed last.
 */
#include "tests/support/settled_image.h"

#include "channels/channel_frequencies.h"
#include "channels/channel_list.h"
#include "channels/channel_records.h"
#include "params/field_codecs.h"
#include "params/signalling_codes.h"
#include "params/working_copies.h"

namespace pelkova::testing {

RadioImage SettledImage(int channels, double transmit_hz) {
  RadioImage image;
  WorkingCopies working;
  FieldMaskBits mask{};
  FrequencyPlan plan;
  ResetImage(true, image, working, mask);
  plan.ResetPlan(working.WorkingHeader[header::kFrequencyPlan.offset]);
  ImageHeader& h = working.WorkingHeader;
  header::kPttLeadInDelay.Write(h, 2);
  header::kStatusSendDelay.Write(h, 2);
  header::kAccessToneTime.Write(h, 1);
  header::kToneDecodeDelay.Write(h, 2);
  header::kToneBurstLength.Write(h, 1);
  header::kRepeaterAccessTone.Write(h, kLowestHeaderToneDivider);
  header::kPilotTone.Write(h, kLowestHeaderToneDivider);
  GroupRecord& g = working.WorkingGroup;
  for (const BitField& time :
       {group::kEncoderFirstTone, group::kEncoderToneLength, group::kDecoderFirstTone, group::kDecoderToneLength}) {
    time.Write(g, 1);
  }
  group::kDecoderHoldTime.Write(g, 3);
  // The forms the editors write for the lowest tone and an address that is off.
  group::kAlertToneDivider.Write(g, kHighestGroupToneDivider);
  group::kSecondaryTxAddress.Write(g, kSelcallOff);
  // A transmit frequency of 0 leaves the channel as the reset made it.
  if (transmit_hz != 0) EnterFrequency(plan, image, working, Direction::kTransmit, transmit_hz);
  StoreWorkingCopies(image, working, plan, 0);
  // Stops early when InsertChannel refuses, so the image may hold fewer channels than asked for.
  while (image.ChannelCount() < channels && InsertChannel(image, 0)) {
  }
  image.ComputeChecksum(true);
  return image;
}

}  // namespace pelkova::testing
