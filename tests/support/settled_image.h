#pragma once
// An image as the screens leave it, whatever a fresh image holds: every
// field at a value its editor keeps, so that only what a test changes makes
// it one the checks before programming find fault with.

#include "params/radio_image.h"

namespace pelkova::testing {

// channels copies of channel 1 in one group; channel 1 on transmit_hz both
// ways, or without a frequency for 0.
RadioImage SettledImage(int channels = 1, double transmit_hz = 0);

}  // namespace pelkova::testing
