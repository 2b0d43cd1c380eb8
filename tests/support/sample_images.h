#pragma once
// Images for tests of what reads and writes whole images: one as the program
// makes it, and random ones that pass the checks of a data file load with
// every byte of them left to chance.

#include <random>

#include "params/radio_image.h"
#include "platform/field_mask.h"

namespace pelkova::testing {

// channels channels in groups groups (the groups in the order the channels
// first use them, each one distinct), frequencies in band 1 on the plan of
// a 6.25 kHz step, some template fields locked; the checksum stored.
RadioImage ExampleImage(int channels, int groups, FieldMaskBits& mask);

// Counts in range, every other byte random, the checksum stored.
RadioImage RandomImage(std::mt19937& random, FieldMaskBits& mask);

}  // namespace pelkova::testing
