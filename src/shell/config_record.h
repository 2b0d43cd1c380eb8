#pragma once
// The program settings that outlive a run, laid out as PELKOVA.CFG holds
// them: 384 bytes in three blocks of 128, numbers little-endian, each string
// a length byte followed by room for its longest text. Bytes without a name
// are kept as the file had them.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace pelkova {

inline constexpr size_t kConfigSize = 384;
using ConfigRecord = std::array<uint8_t, kConfigSize>;

namespace config {
inline constexpr size_t kSerialPortChoice = 0;   // item of message 21; COM (value AND 3) + 1
inline constexpr size_t kPrinterPortChoice = 1;  // item of message 22; 9 names PRN
inline constexpr size_t kConfigNumber = 2;       // 16 bits, read by nothing but the screen
inline constexpr size_t kDataFileMask = 4;
inline constexpr size_t kConfigText = 32;
inline constexpr std::array<size_t, 4> kReportText{64, 128, 192, 256};
inline constexpr size_t kPageLength = 320;  // 16 bits: lines per printed page

inline constexpr size_t kDataFileMaskLength = 20;
inline constexpr size_t kConfigTextLength = 31;
inline constexpr size_t kReportTextLength = 41;
}  // namespace config

// The string at offset, at most max characters however large the length
// byte that a file brought.
std::string ConfigString(const ConfigRecord& record, size_t offset, size_t max);
// The first max characters of text; the rest of the string's room is cleared,
// so no end of an older, longer text stays in the file.
void SetConfigString(ConfigRecord& record, size_t offset, size_t max, std::string_view text);

uint16_t ConfigNumber(const ConfigRecord& record, size_t offset);
void SetConfigNumber(ConfigRecord& record, size_t offset, uint16_t value);

// The DOS printer device a printer port choice names: LPT1 to LPT3 and PRN;
// empty for a choice that names none.
std::string_view PrinterDeviceName(uint8_t choice);

// The message that tells why PELKOVA.CFG could not be saved, by DOS result code.
int ConfigSaveErrorMessage(int result);

// A number field's text as the record stores it: empty gives 0, and a value
// beyond 16 bits keeps its low 16 bits.
uint16_t NumberFromDigits(std::string_view digits);

}  // namespace pelkova
