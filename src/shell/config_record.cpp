/*
 * Reads and writes strings and numbers at given offsets of the configuration record, and maps
 * stored choices and DOS results to device names and messages. Callers pass an offset with the
 * length that belongs to it; no function checks that the two stay inside the record.
 */
#include "shell/config_record.h"

#include <algorithm>

#include "platform/byte_order.h"
#include "platform/files/dos_files.h"

namespace pelkova {

namespace {

constexpr int kAccessDeniedMessage = 40;
constexpr int kWriteProtectedMessage = 41;
constexpr int kInvalidUnitMessage = 42;
constexpr int kNotReadyMessage = 43;
constexpr int kOtherErrorMessage = 44;
constexpr int kDosInvalidUnit = 151;

}  // namespace

std::string ConfigString(const ConfigRecord& record, size_t offset, size_t max) {
  const size_t length = std::min<size_t>(record[offset], max);
  return std::string(reinterpret_cast<const char*>(record.data() + offset + 1), length);
}

void SetConfigString(ConfigRecord& record, size_t offset, size_t max, std::string_view text) {
  const std::string_view kept = text.substr(0, max);
  // The length takes one byte, so max must not exceed 255.
  record[offset] = static_cast<uint8_t>(kept.size());
  const auto room = record.begin() + static_cast<std::ptrdiff_t>(offset + 1);
  // Copying returns the place after the text, where the clearing goes on: "AB" in a room of 41 is
  // followed by 39 zeros.
  std::fill_n(std::copy(kept.begin(), kept.end(), room), max - kept.size(), uint8_t{0});
}

uint16_t ConfigNumber(const ConfigRecord& record, size_t offset) { return ReadLittle16(record, offset); }

void SetConfigNumber(ConfigRecord& record, size_t offset, uint16_t value) { WriteLittle16(record, offset, value); }

std::string_view PrinterDeviceName(uint8_t choice) {
  static constexpr std::array<std::string_view, 3> kParallelPorts{"LPT1", "LPT2", "LPT3"};
  static constexpr uint8_t kPrnChoice = 9;
  if (choice < kParallelPorts.size()) return kParallelPorts[choice];
  return choice == kPrnChoice ? "PRN" : "";
}

int ConfigSaveErrorMessage(int result) {
  switch (result) {
    case kDosAccessDenied: return kAccessDeniedMessage;
    case kDosReadOnlyFileSystem: return kWriteProtectedMessage;
    case kDosInvalidUnit: return kInvalidUnitMessage;
    case kDosDeviceNotReady: return kNotReadyMessage;
    default: return kOtherErrorMessage;
  }
}

uint16_t NumberFromDigits(std::string_view digits) {
  uint16_t value = 0;
  for (const char c : digits) {
    if (c < '0' || c > '9') break;
    // Cutting to 16 bits at every digit leaves the same low bits as cutting once at the end: 99999
    // gives 99999 - 65536 = 34463.
    value = static_cast<uint16_t>(value * 10 + (c - '0'));
  }
  return value;
}

}  // namespace pelkova
