#include "params/working_copies.h"

#include "platform/byte_order.h"

namespace pelkova {

namespace {

constexpr uint8_t kPlanBaseDefault = 0x80;
constexpr uint8_t kAddressOff = 0xF0;

}  // namespace

void ResetImage(bool at_startup, RadioImage& image, WorkingCopies& working, FieldMaskBits& field_mask) {
  field_mask.fill(0xFF);
  working = WorkingCopies{};
  image = RadioImage{};
  working.WorkingHeader[header::kRxPlanBase] = kPlanBaseDefault;
  working.WorkingHeader[header::kTxPlanBase] = kPlanBaseDefault;
  working.WorkingHeader[header::kChannelCount] = 1;
  working.WorkingHeader[header::kGroupCount] = 1;
  image[header::kChannelCount] = 1;
  image[header::kGroupCount] = 1;
  Write12(working.WorkingChannel, channel::kTxOffset, channel::kNoFrequency);
  Write12(working.WorkingChannel, channel::kRxOffset, channel::kNoFrequency);
  if (at_startup) {
    working.WorkingHeader[header::kOptions26] = header::kPowerOnSaveBit;
    working.WorkingGroup[group::kAddressOff] = kAddressOff;
  }
}

}  // namespace pelkova
