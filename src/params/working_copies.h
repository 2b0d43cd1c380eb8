#pragma once
// The copies of the header, the current group and the current channel that
// the parameter screen edits, beside the image.

#include <cstdint>

#include "params/radio_image.h"
#include "platform/field_mask.h"

namespace pelkova {

struct WorkingCopies {
  ImageHeader WorkingHeader{};
  GroupRecord WorkingGroup{};
  ChannelRecord WorkingChannel{};
  uint16_t CurrentChannelIndex = 0;   // 0-based
  uint16_t CurrentChannelNumber = 1;  // 1-based
  uint16_t CurrentGroupNumber = 1;    // 1-based
};

// A fresh image of one channel without frequencies in one group, every
// template field enabled. At startup the power-on channel is "Save" and the
// group's address of field 63 reads "OFF"; a reset by the user leaves both
// zero. The frequency plan follows the new header: the caller recomputes it.
void ResetImage(bool at_startup, RadioImage& image, WorkingCopies& working, FieldMaskBits& field_mask);

}  // namespace pelkova
