#pragma once
// The program's copy of one radio's programmable memory: a header of general
// parameters, the group records, the channel records and a checksum, in an
// 8192-byte buffer. NC and NG come from the header; whatever they hold, no
// computation here reaches outside the buffer.

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

namespace pelkova {

inline constexpr size_t kImageBufferSize = 8192;
inline constexpr size_t kHeaderSize = 36;
inline constexpr size_t kGroupSize = 28;
inline constexpr size_t kChannelSize = 16;
inline constexpr size_t kChecksumSize = 2;
inline constexpr size_t kMaxGroups = 16;       // a channel names its group by a 4-bit index
inline constexpr size_t kProgramSizeLimit = 2000;  // T must stay below this to program a radio

using ImageHeader = std::array<uint8_t, kHeaderSize>;
using GroupRecord = std::array<uint8_t, kGroupSize>;
using ChannelRecord = std::array<uint8_t, kChannelSize>;

namespace header {
inline constexpr size_t kDate = 0;             // DOS date of the last programming, little-endian
inline constexpr size_t kPowerOnChannel = 15;  // counted as zero by the checksum
inline constexpr size_t kRxPlanBase = 8;
inline constexpr size_t kTxPlanBase = 9;
inline constexpr size_t kOptions26 = 26;       // bit 1: power-on channel "Save"
inline constexpr size_t kPlanAndModel = 30;    // bits 4-5 frequency-plan selector, bits 6-7 model
inline constexpr size_t kChannelCount = 32;    // NC
inline constexpr size_t kGroupCount = 33;      // NG
inline constexpr size_t kControlAndBand = 34;  // bit 3 control mode E, bits 4-5 frequency band
}  // namespace header

namespace channel {
inline constexpr size_t kTxAddress = 0;
inline constexpr size_t kTxOffset = 2;   // 12 bits; 0xFFF: no transmit frequency
inline constexpr size_t kRxAddress = 4;
inline constexpr size_t kRxOffset = 6;   // 12 bits; 0xFFF: no receive frequency
inline constexpr size_t kRxSecondAddress = 8;
inline constexpr size_t kTxSat = 10;     // 12 bits
inline constexpr size_t kFlags = 12;     // bit 7 TxLowBit, bit 6 RxLowBit, bits 4-5 scan mode
inline constexpr size_t kRxSat = 12;     // 12 bits in the low nibble of 12 and byte 13
inline constexpr size_t kGroupAndStatus = 14;  // bits 0-3 group index, 4-7 default status
inline constexpr size_t kDisplayDigits = 15;
inline constexpr uint16_t kNoFrequency = 0xFFF;
}  // namespace channel

namespace group {
inline constexpr size_t kAddressOff = 24;  // the selcall address of field 63
}  // namespace group

class RadioImage {
 public:
  RadioImage() { bytes_.fill(0); }

  std::span<uint8_t> Bytes() { return bytes_; }
  std::span<const uint8_t> Bytes() const { return bytes_; }
  uint8_t& operator[](size_t i) { return bytes_[i]; }
  uint8_t operator[](size_t i) const { return bytes_[i]; }

  int ChannelCount() const { return bytes_[header::kChannelCount]; }
  int GroupCount() const { return bytes_[header::kGroupCount]; }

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

// CRC-16 with the reflected polynomial 0x8408, initial value 0, no final XOR,
// four bits at a time. Byte 15 counts as zero.
uint16_t ImageChecksum(std::span<const uint8_t> data);

}  // namespace pelkova
