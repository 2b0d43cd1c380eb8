/*
 * Packs the field mask and the radio image into the bytes of a data file and unpacks them again.
 * Decoding works on copies and assigns both results only after the last check has passed.
 */
#include "files/data_file.h"

#include <algorithm>
#include <numeric>

namespace pelkova {

uint8_t MaskCheckByte(const FieldMaskBits& mask) {
  // Starting from 0u makes the sum unsigned, so it does not wrap at 256. Eleven bytes of 0xFF add
  // up to 2805, which gives 0.
  const unsigned sum = std::accumulate(mask.begin(), mask.begin() + kStoredMaskBytes, 0u);
  return static_cast<uint8_t>(sum % 255);
}

std::vector<uint8_t> EncodeDataFile(const RadioImage& image, const FieldMaskBits& mask) {
  std::vector<uint8_t> bytes(mask.begin(), mask.begin() + kStoredMaskBytes);
  bytes.push_back(MaskCheckByte(mask));
  const std::span<const uint8_t> meaningful = image.Bytes().first(image.TotalSize());
  bytes.insert(bytes.end(), meaningful.begin(), meaningful.end());
  return bytes;
}

int DecodeDataFile(std::span<const uint8_t> bytes, RadioImage& image, FieldMaskBits& mask) {
  // The header must be complete before its counts can be read.
  if (bytes.size() < kDataFileImageOffset + kHeaderSize) return kNotADataFile;
  // Starting from the caller's mask keeps byte 11, which the file does not hold.
  FieldMaskBits file_mask = mask;
  std::copy_n(bytes.begin(), kStoredMaskBytes, file_mask.begin());
  if (bytes[kMaskCheckOffset] != MaskCheckByte(file_mask)) return kNotADataFile;

  const std::span<const uint8_t> data = bytes.subspan(kDataFileImageOffset);
  if (FindImageFault(data) != ImageFault::kNone) return kNotADataFile;
  // The file holds the image and nothing after it.
  if (data.size() != TotalSizeFor(header::kChannelCount.Read(data), header::kGroupCount.Read(data))) {
    return kNotADataFile;
  }

  RadioImage loaded;
  std::copy(data.begin(), data.end(), loaded.Bytes().begin());
  if (!loaded.ComputeChecksum(false)) return kNotADataFile;
  image = loaded;
  mask = file_mask;
  return kDataFileOk;
}

}  // namespace pelkova
