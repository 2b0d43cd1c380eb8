#pragma once
// The data file: the template's field mask bytes 0 to 10, their check byte,
// then the meaningful T bytes of the radio image with its checksum. Mask
// byte 11 (field 88 and above) is not stored.

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "params/radio_image.h"
#include "platform/field_mask.h"

namespace pelkova {

inline constexpr size_t kStoredMaskBytes = 11;
inline constexpr size_t kMaskCheckOffset = kStoredMaskBytes;
inline constexpr size_t kDataFileImageOffset = kMaskCheckOffset + 1;
// Longer than any file a load may take, so that reading this much tells a
// long file from one of the right length.
inline constexpr size_t kDataFileReadLimit = kDataFileImageOffset + kImageBufferSize + 1;

enum DataFileResult : int {
  kDataFileOk = 0,
  kNotADataFile = 1,  // the bytes are no data file: wrong check byte, length, counts or checksum
};

// (The sum of mask bytes 0 to 10) mod 255.
uint8_t MaskCheckByte(const FieldMaskBits& mask);

// The file for the image as it stands; its checksum must already be stored.
std::vector<uint8_t> EncodeDataFile(const RadioImage& image, const FieldMaskBits& mask);

// Takes any bytes. On kDataFileOk the image holds the file's T bytes (zero
// after them) and mask bytes 0 to 10 the file's; on kNotADataFile both are
// untouched.
int DecodeDataFile(std::span<const uint8_t> bytes, RadioImage& image, FieldMaskBits& mask);

}  // namespace pelkova
