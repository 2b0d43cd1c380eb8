#pragma once
// Where every value of the radio image is stored: its record, its first byte
// in that record, how many bytes it spans and the bits it takes. Each value
// is named here once; the field table, the editors, the report and the
// record operations read and write through these names. Which parameter-
// screen field edits a byte is derived from the field table
// (FieldsStoredIn, field_table.h).

#include <bit>
#include <cstddef>
#include <cstdint>
#include <span>

namespace pelkova {

inline constexpr size_t kHeaderSize = 36;
inline constexpr size_t kGroupSize = 28;
inline constexpr size_t kChannelSize = 16;

// The records of the image; the header also stands for the working header,
// a group for the working group, a channel for the working channel.
enum class Record : uint8_t { kHeader, kGroup, kChannel };
inline constexpr size_t kRecordKinds = 3;

constexpr size_t RecordSize(Record record) {
  switch (record) {
    case Record::kHeader: return kHeaderSize;
    case Record::kGroup: return kGroupSize;
    case Record::kChannel: return kChannelSize;
  }
  return 0;
}

// One stored value: the bytes from offset on make one number, most
// significant byte first (the date alone is stored the other way round);
// the value is the bits of that number under mask, shifted down by shift.
// Writing a value keeps every bit outside the mask.
struct BitField {
  Record record = Record::kHeader;
  uint8_t offset = 0;
  uint8_t length = 0;  // bytes; 0 for no field at all
  uint32_t mask = 0;
  uint8_t shift = 0;
  bool little_endian = false;

  constexpr bool Present() const { return length != 0; }
  constexpr int Max() const { return static_cast<int>(mask >> shift); }
  constexpr int Width() const { return std::popcount(mask); }

  // The bits of the value in byte at of the record; 0 outside the field.
  constexpr uint8_t BitsIn(size_t at) const {
    if (at < offset || at >= size_t{offset} + length) return 0;
    return static_cast<uint8_t>(mask >> (8 * Significance(at)));
  }

  constexpr int Read(std::span<const uint8_t> bytes) const {
    uint32_t number = 0;
    for (size_t at = offset; at < size_t{offset} + length; ++at) {
      number |= uint32_t{bytes[at]} << (8 * Significance(at));
    }
    return static_cast<int>((number & mask) >> shift);
  }

  constexpr void Write(std::span<uint8_t> bytes, int value) const {
    const uint32_t bits = (static_cast<uint32_t>(value) << shift) & mask;
    for (size_t at = offset; at < size_t{offset} + length; ++at) {
      const int by = 8 * Significance(at);
      const auto kept = static_cast<uint8_t>(bytes[at] & ~(mask >> by));
      bytes[at] = static_cast<uint8_t>(kept | (bits >> by));
    }
  }

 private:
  // How many bytes less significant than byte at are in the number.
  constexpr int Significance(size_t at) const {
    return static_cast<int>(little_endian ? at - offset : size_t{offset} + length - 1 - at);
  }
};

// The bits under mask of one byte.
constexpr BitField Within(Record record, uint8_t offset, uint8_t mask = 0xFF) {
  return {record, offset, 1, mask, static_cast<uint8_t>(std::countr_zero(mask)), false};
}

// The bits under mask of length bytes read as one number, most significant first.
constexpr BitField Spanning(Record record, uint8_t offset, uint8_t length, uint32_t mask) {
  return {record, offset, length, mask, static_cast<uint8_t>(std::countr_zero(mask)), false};
}

// The general parameters. The field that edits each value is in the field table.
namespace header {
inline constexpr Record kRecord = Record::kHeader;
// A DOS date, least significant byte first: the last programming of a radio.
inline constexpr BitField kDate{kRecord, 0, 2, 0xFFFF, 0, true};
inline constexpr BitField kRadioIdNumber = Spanning(kRecord, 2, 2, 0xFFFF);
inline constexpr BitField kPinCode = Spanning(kRecord, 4, 2, 0xFFFF);  // four digits, one per nibble
inline constexpr BitField kServiceCode = Spanning(kRecord, 6, 2, 0xFFFF);
inline constexpr BitField kRxPlanBase = Within(kRecord, 8);
inline constexpr BitField kTxPlanBase = Within(kRecord, 9);
inline constexpr BitField kAccessToneTime = Within(kRecord, 10, 0xF0);
inline constexpr BitField kRepeaterAccessTone = Spanning(kRecord, 10, 2, 0x0FFF);  // a tone divider
inline constexpr BitField kSquelchTailTime = Within(kRecord, 12, 0xF0);
inline constexpr BitField kPilotTone = Spanning(kRecord, 12, 2, 0x0FFF);  // a tone divider
inline constexpr BitField kTimeoutPenalty = Within(kRecord, 14);
// A 0-based channel index; the checksum counts this byte as zero.
inline constexpr BitField kPowerOnChannel = Within(kRecord, 15);
inline constexpr BitField kPttLeadInDelay = Within(kRecord, 16);
inline constexpr BitField kCallResetTime = Within(kRecord, 17);
inline constexpr BitField kStatusSendDelay = Within(kRecord, 18);
inline constexpr BitField kCallRepeatInterval = Within(kRecord, 19);
inline constexpr BitField kCarrierHangTime = Within(kRecord, 20);
inline constexpr BitField kConversationTimer = Within(kRecord, 21);
inline constexpr BitField kKey1Function = Within(kRecord, 22, 0x0F);
inline constexpr BitField kKey2Function = Within(kRecord, 22, 0xF0);
inline constexpr BitField kScanDwellTime = Within(kRecord, 23);
inline constexpr BitField kScanResumeDelay = Within(kRecord, 24, 0x0F);
inline constexpr BitField kPriorityScanInterval = Within(kRecord, 24, 0xF0);
inline constexpr BitField kKey3Function = Within(kRecord, 25, 0x0F);
inline constexpr BitField kEmergencyCallRepeats = Within(kRecord, 25, 0xF0);
inline constexpr BitField kAcknowledgeTone = Within(kRecord, 26, 0x01);
// The radio starts on the channel last used; the power-on channel is then 0.
inline constexpr BitField kPowerOnSave = Within(kRecord, 26, 0x02);
inline constexpr BitField kHornAlert = Within(kRecord, 26, 0x04);
inline constexpr BitField kAutoResetTime = Within(kRecord, 26, 0xF8);
inline constexpr BitField kEmergencyHotMicTime = Within(kRecord, 27, 0x3F);
inline constexpr BitField kBusyChannelLockout = Within(kRecord, 27, 0x40);
inline constexpr BitField kSquelchType = Within(kRecord, 28, 0x03);
inline constexpr BitField kCallAlert = Within(kRecord, 28, 0x0C);
inline constexpr BitField kAlertToneLevel = Within(kRecord, 28, 0x30);
inline constexpr BitField kSidetoneLevel = Within(kRecord, 28, 0xC0);
inline constexpr BitField kToneDecodeDelay = Within(kRecord, 29, 0x0F);
inline constexpr BitField kBacklightTime = Within(kRecord, 29, 0x70);
inline constexpr BitField kTxPower = Within(kRecord, 29, 0x80);
inline constexpr BitField kBatterySaver = Within(kRecord, 30, 0x01);
inline constexpr BitField kTranspond = Within(kRecord, 30, 0x02);
inline constexpr BitField kKeyBeep = Within(kRecord, 30, 0x04);
inline constexpr BitField kStatusDisplay = Within(kRecord, 30, 0x08);
inline constexpr BitField kFrequencyPlan = Within(kRecord, 30, 0x30);  // the reference frequency
inline constexpr BitField kModel = Within(kRecord, 30, 0xC0);
inline constexpr BitField kTransmitTimeout = Within(kRecord, 31, 0x1F);
inline constexpr BitField kScanStopsOn = Within(kRecord, 31, 0x20);
inline constexpr BitField kAutoAcknowledge = Within(kRecord, 31, 0x40);
inline constexpr BitField kEmergencyAlarm = Within(kRecord, 31, 0x80);
inline constexpr BitField kChannelCount = Within(kRecord, 32);  // NC
inline constexpr BitField kGroupCount = Within(kRecord, 33);    // NG
inline constexpr BitField kControlTime = Within(kRecord, 34, 0x07);
// Set whenever the control time is shown under the control option E.
inline constexpr BitField kControlModeE = Within(kRecord, 34, 0x08);
// 0, 1 or 2, written whenever a frequency is entered.
inline constexpr BitField kFrequencyBand = Within(kRecord, 34, 0x30);
inline constexpr BitField kToneBurstDelay = Within(kRecord, 35, 0x0F);
inline constexpr BitField kToneBurstLength = Within(kRecord, 35, 0xF0);
}  // namespace header

// The settings that channels share. Times are counts of steps; the field
// table gives each step.
namespace group {
inline constexpr Record kRecord = Record::kGroup;
// Selcall addresses: five digits in the nibbles of three bytes, the low
// nibble of the third belonging to another value.
inline constexpr uint32_t kAddressMask = 0xFFFFF0;
inline constexpr BitField kOwnAddress = Spanning(kRecord, 0, 3, kAddressMask);
inline constexpr BitField kAlertToneDivider = Spanning(kRecord, 2, 2, 0x0FFF);
inline constexpr BitField kPrimaryTxAddress = Spanning(kRecord, 4, 3, kAddressMask);
// With the call repeats, one choice of twelve: the repeat flag adds six.
inline constexpr BitField kRepeatFlag = Within(kRecord, 6, 0x01);
inline constexpr BitField kStatusMode = Within(kRecord, 6, 0x0E);
inline constexpr BitField kAnswerDelay = Within(kRecord, 7, 0x3F);
inline constexpr BitField kCallMemory = Within(kRecord, 7, 0x40);
inline constexpr BitField kAutoAnswer = Within(kRecord, 7, 0x80);
inline constexpr BitField kGroupCallAddress = Spanning(kRecord, 8, 3, kAddressMask);
inline constexpr BitField kToneSet = Within(kRecord, 10, 0x07);
inline constexpr BitField kRepeatTone = Within(kRecord, 10, 0x08);
inline constexpr BitField kEncoderPreDelay = Within(kRecord, 11);
inline constexpr BitField kEncoderToneLength = Within(kRecord, 12);
inline constexpr BitField kEncoderFirstTone = Within(kRecord, 13);
inline constexpr BitField kDecoderFirstTone = Within(kRecord, 14);
inline constexpr BitField kDecoderResetTime = Within(kRecord, 15);
inline constexpr BitField kDecoderHoldTime = Within(kRecord, 16, 0x7F);
inline constexpr BitField kAcknowledgeType = Within(kRecord, 16, 0x80);
inline constexpr BitField kDecoderToneLength = Within(kRecord, 17);
inline constexpr BitField kDecoderToneGap = Within(kRecord, 18, 0x1F);
inline constexpr BitField kDecodeMode = Within(kRecord, 18, 0xE0);
inline constexpr BitField kEncoderToneGap = Within(kRecord, 19, 0x1F);
inline constexpr BitField kTxCallMode = Within(kRecord, 19, 0xE0);
inline constexpr BitField kStatusToneGap = Within(kRecord, 20, 0x1F);
inline constexpr BitField kCallRepeats = Within(kRecord, 20, 0xE0);  // 0 to 5
inline constexpr BitField kStatusToneLength = Within(kRecord, 21, 0x1F);
inline constexpr BitField kGroupDigitPosition = Within(kRecord, 21, 0xE0);
inline constexpr BitField kResetMode = Within(kRecord, 22, 0x07);
inline constexpr BitField kAlertToneLength = Within(kRecord, 23, 0x3F);
inline constexpr BitField kRingPattern = Within(kRecord, 23, 0xC0);
inline constexpr BitField kSecondaryTxAddress = Spanning(kRecord, 24, 3, kAddressMask);
}  // namespace group

// One channel. The channel number is not stored: record c is channel c + 1.
namespace channel {
inline constexpr Record kRecord = Record::kChannel;
inline constexpr uint32_t kAddressMask = group::kAddressMask;
inline constexpr BitField kTxAddress = Spanning(kRecord, 0, 3, kAddressMask);  // the default one
// Offsets from the plan bases; with the low bits they make the synthesiser's divider numbers.
inline constexpr BitField kTxOffset = Spanning(kRecord, 2, 2, 0x0FFF);
inline constexpr BitField kRxAddress = Spanning(kRecord, 4, 3, kAddressMask);  // the primary one
inline constexpr BitField kRxOffset = Spanning(kRecord, 6, 2, 0x0FFF);
inline constexpr BitField kRxSecondAddress = Spanning(kRecord, 8, 3, kAddressMask);
inline constexpr BitField kTxSat = Spanning(kRecord, 10, 2, 0x0FFF);  // a tone code
inline constexpr BitField kTxLowBit = Within(kRecord, 12, 0x80);
inline constexpr BitField kRxLowBit = Within(kRecord, 12, 0x40);
inline constexpr BitField kScanMode = Within(kRecord, 12, 0x30);
inline constexpr BitField kRxSat = Spanning(kRecord, 12, 2, 0x0FFF);  // a tone code
// 0-based: the channel uses group record index + 1.
inline constexpr BitField kGroupIndex = Within(kRecord, 14, 0x0F);
inline constexpr BitField kDefaultStatus = Within(kRecord, 14, 0xF0);  // a digit 0 to 9
inline constexpr BitField kDisplayDigits = Within(kRecord, 15);
// The offset of a direction without a frequency.
inline constexpr uint16_t kNoFrequency = 0xFFF;
}  // namespace channel

}  // namespace pelkova
