#pragma once
// The program's copy of one radio's programmable memory: a header of general
// parameters, the group records, the channel records and a checksum, in an
// 8192-byte buffer. NC and NG come from the header; whatever they hold, no
// computation here reaches outside the buffer.

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "params/image_layout.h"

namespace pelkova {

inline constexpr size_t kImageBufferSize = 8192;
inline constexpr size_t kChecksumSize = 2;
inline constexpr int kMinChannels = 1;
inline constexpr int kMaxChannels = 255;  // NC is one byte
inline constexpr int kMinGroups = 1;
inline constexpr size_t kMaxGroups = 16;           // a channel names its group by a 4-bit index
inline constexpr size_t kProgramSizeLimit = 2000;  // T must stay below this to program a radio
// The message about an image too large to program.
inline constexpr int kImageTooLargeMessage = 145;

using ImageHeader = std::array<uint8_t, kHeaderSize>;
using GroupRecord = std::array<uint8_t, kGroupSize>;
using ChannelRecord = std::array<uint8_t, kChannelSize>;

// T of an image with these counts: header, records and checksum.
constexpr size_t TotalSizeFor(int channels, int groups) {
  return kHeaderSize + kGroupSize * static_cast<size_t>(groups) + kChannelSize * static_cast<size_t>(channels) +
         kChecksumSize;
}
// So an image whose counts are in range always lies below the end of the buffer.
static_assert(TotalSizeFor(kMaxChannels, kMaxGroups) < kImageBufferSize);

// Why bytes that come from outside (a radio, a file) cannot be an image.
enum class ImageFault {
  kNone,
  kChannelCount,  // NC is 0
  kGroupCount,    // NG is outside 1 to 16
  kCutShort,      // the image, by its counts, reaches past the bytes there are
};

// Checks counts and size only. The checksum is left to the caller: a wrong
// checksum is a fault of its own, which the user is told about as such.
ImageFault FindImageFault(std::span<const uint8_t> bytes);

class RadioImage {
 public:
  RadioImage() { bytes_.fill(0); }

  std::span<uint8_t> Bytes() { return bytes_; }
  std::span<const uint8_t> Bytes() const { return bytes_; }
  uint8_t& operator[](size_t i) { return bytes_[i]; }
  uint8_t operator[](size_t i) const { return bytes_[i]; }

  int ChannelCount() const { return header::kChannelCount.Read(bytes_); }
  int GroupCount() const { return header::kGroupCount.Read(bytes_); }

  // S, the size of the data proper, never more than the buffer can hold with its checksum.
  size_t ImageSize() const;
  // T = S + 2.
  size_t TotalSize() const { return ImageSize() + kChecksumSize; }

  size_t GroupOffset(int g) const { return kHeaderSize + kGroupSize * static_cast<size_t>(g); }
  size_t ChannelOffset(int c) const { return GroupOffset(GroupCount()) + kChannelSize * static_cast<size_t>(c); }
  // The record, or an empty span when it would reach past the buffer.
  std::span<uint8_t> Group(int g);
  std::span<const uint8_t> Group(int g) const;
  std::span<uint8_t> Channel(int c);
  std::span<const uint8_t> Channel(int c) const;

  // Computes the checksum over the first S bytes; stores it at S when asked.
  // True when the stored checksum equals the computed one.
  bool ComputeChecksum(bool store);
  uint16_t StoredChecksum() const;

 private:
  std::array<uint8_t, kImageBufferSize> bytes_;
};

// Whether two images would program a radio alike but for the date of the
// last programming: the same counts and the same data proper after the
// date. The checksums follow from the data and the date.
bool SameContents(const RadioImage& a, const RadioImage& b);

// CRC-16 with the reflected polynomial 0x8408, initial value 0, no final XOR,
// four bits at a time. Byte 15 counts as zero.
uint16_t ImageChecksum(std::span<const uint8_t> data);

}  // namespace pelkova
