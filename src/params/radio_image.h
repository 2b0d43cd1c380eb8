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
inline constexpr int kMinChannels = 1;
inline constexpr int kMaxChannels = 255;  // NC is one byte
inline constexpr int kMinGroups = 1;
inline constexpr size_t kMaxGroups = 16;       // a channel names its group by a 4-bit index
inline constexpr size_t kProgramSizeLimit = 2000;  // T must stay below this to program a radio
// The message about an image too large to program.
inline constexpr int kImageTooLargeMessage = 145;

using ImageHeader = std::array<uint8_t, kHeaderSize>;
using GroupRecord = std::array<uint8_t, kGroupSize>;
using ChannelRecord = std::array<uint8_t, kChannelSize>;

namespace header {
inline constexpr size_t kDate = 0;             // DOS date of the last programming, little-endian
inline constexpr size_t kPowerOnChannel = 15;  // counted as zero by the checksum
inline constexpr size_t kRxPlanBase = 8;
inline constexpr size_t kTxPlanBase = 9;
inline constexpr size_t kOptions26 = 26;       // bit 1: power-on channel "Save"
inline constexpr uint8_t kPowerOnSaveBit = 0x02;  // of byte 26: the radio starts on the channel last used
inline constexpr int kModelShift = 6;             // of byte 30: the radio model
inline constexpr size_t kPlanAndModel = 30;    // bits 4-5 frequency-plan selector, bits 6-7 model
inline constexpr size_t kChannelCount = 32;    // NC
inline constexpr size_t kGroupCount = 33;      // NG
inline constexpr size_t kControlAndBand = 34;  // bit 3 control mode E, bits 4-5 frequency band
inline constexpr uint8_t kPlanSelectorMask = 0x30;  // of kPlanAndModel
inline constexpr int kPlanSelectorShift = 4;
inline constexpr uint8_t kBandMask = 0x30;  // of kControlAndBand
inline constexpr int kBandShift = 4;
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

// Bits of kFlags and kGroupAndStatus.
inline constexpr uint8_t kTxLowBit = 0x80;         // lowest bit of the transmit divider number
inline constexpr uint8_t kRxLowBit = 0x40;         // lowest bit of the receive divider number
inline constexpr uint8_t kScanModeMask = 0x30;     // field 85
inline constexpr uint8_t kGroupIndexMask = 0x0F;   // field 87: the channel uses group index + 1
inline constexpr uint8_t kDefaultStatusMask = 0xF0;  // field 88, a digit 0 to 9
}  // namespace channel

// Every byte of a group record, with the parameter-screen field that edits it.
// Times are counts of steps of the size given.
namespace group {
inline constexpr size_t kOwnAddress = 0;            // selcall address, field 65
inline constexpr size_t kAlertToneDivider = 2;      // 12 bits, field 56
inline constexpr size_t kPrimaryTxAddress = 4;      // selcall address, field 64
inline constexpr size_t kStatusAndRepeatFlag = 6;   // see the masks below
inline constexpr size_t kAnswerDelay = 7;           // bits 0-5 field 58 (50 ms), bit 6 field 76, bit 7 field 62
inline constexpr size_t kGroupCallAddress = 8;      // selcall address, field 66
inline constexpr size_t kToneSet = 10;              // bits 0-2 field 68, bit 3 field 74
inline constexpr size_t kEncoderPreDelay = 11;      // field 50, 10 ms
inline constexpr size_t kEncoderToneLength = 12;    // field 49, 5 ms
inline constexpr size_t kEncoderFirstTone = 13;     // field 48, 5 ms
inline constexpr size_t kDecoderFirstTone = 14;     // field 52, 5 ms
inline constexpr size_t kDecoderResetTime = 15;     // field 54, 10 ms
inline constexpr size_t kDecoderHoldTime = 16;      // bits 0-6 field 61 (10 ms), bit 7 field 71
inline constexpr size_t kDecoderToneLength = 17;    // field 53, 5 ms
inline constexpr size_t kDecoderToneGap = 18;       // bits 0-4 field 55 (10 ms), bits 5-7 field 70
inline constexpr size_t kEncoderToneGap = 19;       // bits 0-4 field 51 (10 ms), bits 5-7 field 69
inline constexpr size_t kStatusToneGap = 20;        // bits 0-4 field 60 (10 ms), bits 5-7 field 77 low part
inline constexpr size_t kStatusToneLength = 21;     // bits 0-4 field 59 (10 ms), bits 5-7 field 67
inline constexpr size_t kResetMode = 22;            // bits 0-2 field 75; bits 3-7 unused, kept
inline constexpr size_t kAlertToneLength = 23;      // bits 0-5 field 57 (50 ms), bits 6-7 field 72
inline constexpr size_t kAddressOff = 24;  // the selcall address of field 63
inline constexpr size_t kUnused26 = 26;             // low nibble of 26 and byte 27: unused, kept

inline constexpr uint8_t kRepeatFlag = 0x01;        // byte 6: field 77 high part (entries 6 to 11)
inline constexpr uint8_t kStatusModeMask = 0x0E;    // byte 6: field 73
inline constexpr uint8_t kAnswerDelayMask = 0x3F;   // byte 7
inline constexpr uint8_t kCallMemoryBit = 0x40;     // byte 7: field 76
inline constexpr uint8_t kAutoAnswerBit = 0x80;     // byte 7: field 62
inline constexpr uint8_t kToneSetMask = 0x07;       // byte 10: field 68
inline constexpr uint8_t kRepeatToneBit = 0x08;     // byte 10: field 74
inline constexpr uint8_t kHoldTimeMask = 0x7F;      // byte 16: field 61
inline constexpr uint8_t kAcknowledgeBit = 0x80;    // byte 16: field 71
inline constexpr uint8_t kTimeMask5 = 0x1F;         // bytes 18-21: the time in bits 0-4
inline constexpr uint8_t kChoiceMask3 = 0xE0;       // bytes 18-21: the choice or number in bits 5-7
inline constexpr uint8_t kResetModeMask = 0x07;     // byte 22: field 75
inline constexpr uint8_t kAlertLengthMask = 0x3F;   // byte 23: field 57
inline constexpr uint8_t kRingPatternMask = 0xC0;   // byte 23: field 72
}  // namespace group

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
