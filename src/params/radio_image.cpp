/*
 * Locates records in a radio image from the counts in its header, checks bytes from outside before
 * they are taken as an image, and computes and compares contents and checksums. The data size
 * follows from the counts, and the checksum lies directly after the data, so changing a count
 * moves both the channel records and the checksum.
 */
#include "params/radio_image.h"

#include <algorithm>

#include "platform/byte_order.h"

namespace pelkova {

namespace {

template <typename Span>
Span RecordAt(Span bytes, size_t offset, size_t size) {
  if (offset + size > bytes.size()) return {};
  return bytes.subspan(offset, size);
}

uint16_t UpdateNibble(uint16_t crc, uint8_t nibble) {
  // The factor 0x1081 puts copies of t at bits 0, 7 and 12. They do not overlap, so the product
  // equals their XOR and stands in for a 16-entry table.
  const uint16_t t = (crc ^ nibble) & 0x0F;
  return static_cast<uint16_t>((crc >> 4) ^ (t * 0x1081));
}

}  // namespace

ImageFault FindImageFault(std::span<const uint8_t> bytes) {
  // Must come first, since the counts are read from the header.
  if (bytes.size() < kHeaderSize) return ImageFault::kCutShort;
  const int channels = header::kChannelCount.Read(bytes);
  const int groups = header::kGroupCount.Read(bytes);
  if (channels < kMinChannels) return ImageFault::kChannelCount;
  if (groups < kMinGroups || groups > static_cast<int>(kMaxGroups)) return ImageFault::kGroupCount;
  if (TotalSizeFor(channels, groups) > bytes.size()) return ImageFault::kCutShort;
  return ImageFault::kNone;
}

size_t RadioImage::ImageSize() const {
  // The cap keeps the checksum inside the buffer whatever the counts say: the data ends at 8190 at
  // the latest.
  return std::min(TotalSizeFor(ChannelCount(), GroupCount()), kImageBufferSize) - kChecksumSize;
}

std::span<uint8_t> RadioImage::Group(int g) { return RecordAt(Bytes(), GroupOffset(g), kGroupSize); }
std::span<const uint8_t> RadioImage::Group(int g) const { return RecordAt(Bytes(), GroupOffset(g), kGroupSize); }
std::span<uint8_t> RadioImage::Channel(int c) { return RecordAt(Bytes(), ChannelOffset(c), kChannelSize); }
std::span<const uint8_t> RadioImage::Channel(int c) const { return RecordAt(Bytes(), ChannelOffset(c), kChannelSize); }

uint16_t ImageChecksum(std::span<const uint8_t> data) {
  uint16_t crc = 0;
  for (size_t i = 0; i < data.size(); ++i) {
    // Counting this byte as zero lets the power-on channel change without making the checksum
    // wrong.
    const uint8_t d = i == header::kPowerOnChannel.offset ? 0 : data[i];
    // The low nibble goes first because a reflected CRC takes the lowest bits first.
    crc = UpdateNibble(crc, d & 0x0F);
    crc = UpdateNibble(crc, d >> 4);
  }
  return crc;
}

bool RadioImage::ComputeChecksum(bool store) {
  const size_t s = ImageSize();
  const uint16_t crc = ImageChecksum(std::span<const uint8_t>(bytes_).first(s));
  if (store) WriteLittle16(bytes_, s, crc);
  // After a store this reads back the value just written, so the result is true.
  return ReadLittle16(bytes_, s) == crc;
}

bool SameContents(const RadioImage& a, const RadioImage& b) {
  const size_t s = a.ImageSize();
  // Equal sizes also make sure the comparison below covers the same length in both images.
  if (b.ImageSize() != s) return false;
  const size_t from = header::kDate.offset + header::kDate.length;
  return std::equal(a.Bytes().begin() + from, a.Bytes().begin() + s, b.Bytes().begin() + from);
}

uint16_t RadioImage::StoredChecksum() const { return ReadLittle16(bytes_, ImageSize()); }

}  // namespace pelkova
