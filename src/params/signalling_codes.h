#pragma once
// How the radio's signalling is held in the image and shown: selcall
// addresses of five 4-bit digits, the two display digits of a channel, and
// the 12-bit tone codes that are off, a DCS code, one of two non-standard
// codes or a CTCSS tone stored as a divider. Pure: bytes and numbers in,
// bytes, numbers and texts out.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace pelkova {

inline constexpr std::string_view kSelcallDigits = "0123456789ABCDE-";
inline constexpr uint8_t kEmptyDigit = 15;
inline constexpr int kSelcallLength = 5;
// An address as its field holds it (image_layout.h): five digits, the first
// in the highest nibble. Off, every digit is empty.
inline constexpr int kSelcallOff = 0xFFFFF;

// The digit of a character of kSelcallDigits; any other character is an empty digit.
uint8_t SelcallDigit(char c);

// "OFF" when the first digit is empty, else the five digit characters.
std::string FormatSelcall(int address);
// "OFF" or nothing is off; otherwise each of the five positions gets the
// digit of its character, and an empty digit where the entry has no
// character or one outside the set.
int ReadSelcall(std::string_view entry);

// Two digit characters, the high nibble first.
std::string FormatDisplayDigits(uint8_t byte);
// One character c reads as "0" followed by c; nothing reads as 0.
uint8_t ReadDisplayDigits(std::string_view entry);

// CTCSS tones in tenths of a hertz, highest first, between two -1 guards.
inline constexpr int kStandardTones = 38;
extern const std::array<int16_t, kStandardTones + 2> CtcssTable;
// The names of the tones, by the same index; the highest six and 97.4 Hz have none.
extern const std::array<std::string_view, kStandardTones + 1> ToneLetters;
// DCS code n (1 to 83) as three octal digits; entry 0 is unused.
inline constexpr int kDcsCodes = 83;
extern const std::array<std::string_view, kDcsCodes + 1> DcsTable;

enum class ToneKind { kOff, kDcs, kNonStandard1, kNonStandard2, kCtcss, kInvalid };

inline constexpr uint16_t kToneOff = 0;
inline constexpr uint16_t kNonStandard1 = 101;
inline constexpr uint16_t kNonStandard2 = 102;
inline constexpr uint16_t kLowestToneDivider = 250;
inline constexpr uint16_t kHighestToneDivider = 1000;
inline constexpr int kToneCodeWidth = 7;

ToneKind ClassifyToneCode(uint16_t code);
// The divider of a tone in tenths, and the tone of a divider.
uint16_t ToneDivider(int tenths);
int DividerTone(uint16_t divider);
// The standard tone nearest to a tone in tenths; above the highest standard
// tone it is returned unchanged, at or below 33.4 Hz it becomes -1.
int SnapToStandardTone(int tenths);

// The code as the screen and the report show it, at most seven characters;
// an invalid code shows as off.
std::string FormatToneCode(uint16_t code);
// The report's two tone columns: transmit, then receive, each seven wide and
// followed by a blank. A DCS code keeps all its digits.
std::string ReportToneColumns(uint16_t transmit, uint16_t receive);

// What an entry in the tone code field means: a standard tone by name or
// in hertz, D and a DCS code, off, 1 or 2 for the non-standard codes. Blanks
// around the entry do not count, and every code is also taken in the form
// FormatToneCode shows it.
struct ToneEntry {
  bool valid;
  uint16_t code;
};
ToneEntry ReadToneCodeEntry(std::string_view entry);

}  // namespace pelkova
