/*
 * Puts the image, the working copies and the field mask back to their defaults in one call,
 * clearing them first and then writing the few fields whose default differs.
 */
#include "params/working_copies.h"

#include "params/signalling_codes.h"

namespace pelkova {

namespace {

constexpr uint8_t kPlanBaseDefault = 0x80;

}  // namespace

void ResetImage(bool at_startup, RadioImage& image, WorkingCopies& working, FieldMaskBits& field_mask) {
  field_mask.fill(0xFF);
  working = WorkingCopies{};
  image = RadioImage{};
  header::kRxPlanBase.Write(working.WorkingHeader, kPlanBaseDefault);
  header::kTxPlanBase.Write(working.WorkingHeader, kPlanBaseDefault);
  // Both headers get the two counts, so the working header and the image agree on one channel in
  // one group from the start.
  for (const std::span<uint8_t> h : {std::span<uint8_t>(working.WorkingHeader), image.Bytes()}) {
    header::kChannelCount.Write(h, 1);
    header::kGroupCount.Write(h, 1);
  }
  channel::kTxOffset.Write(working.WorkingChannel, channel::kNoFrequency);
  channel::kRxOffset.Write(working.WorkingChannel, channel::kNoFrequency);
  if (at_startup) {
    header::kPowerOnSave.Write(working.WorkingHeader, 1);
    // Only the first digit: the address reads OFF, the other digits stay 0.
    group::kSecondaryTxAddress.Write(working.WorkingGroup, kEmptyDigit << (4 * (kSelcallLength - 1)));
  }
}

}  // namespace pelkova
