#pragma once
// The plausibility rules every image in memory must keep, whatever came in
// from a radio, a file or the keyboard: NC 1 to 255, NG 1 to 16, and so the
// image and its checksum below the end of the buffer. Written out here on
// their own, so that the tests do not take the program's word for them.

#include "params/radio_image.h"

namespace pelkova::testing {

inline bool FollowsImageRules(const RadioImage& image) {
  const int channels = image.ChannelCount();
  const int groups = image.GroupCount();
  const size_t total = kHeaderSize + kGroupSize * static_cast<size_t>(groups) +
                       kChannelSize * static_cast<size_t>(channels) + kChecksumSize;
  return channels >= 1 && groups >= 1 && groups <= 16 && total < kImageBufferSize;
}

}  // namespace pelkova::testing
