#pragma once
// The arithmetic and text forms behind the parameter screen's numeric
// fields, apart from any window: tone notation and tone entries, the two
// tone dividers, four-digit codes and the reading of typed numbers. The
// channel list report prints with the same forms.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace pelkova {

// Header tones (fields 36, 37): a 12-bit divider v and a tone in tenths of a hertz.
inline constexpr uint16_t kLowestHeaderToneDivider = 251;
inline constexpr int kLowestHeaderTone = 154;    // 15.4 Hz
inline constexpr int kHighestHeaderTone = 2503;  // 250.3 Hz

// The group tone (field 56): a 12-bit divider and a tone in hertz.
inline constexpr uint16_t kLowestGroupToneDivider = 168;
inline constexpr uint16_t kHighestGroupToneDivider = 1680;
inline constexpr int kLowestGroupTone = 300;
inline constexpr int kHighestGroupTone = 3000;

// Tenths of a hertz as five characters: right-aligned in four with a point
// before the last digit and a 0 before the point below 1 Hz (5 -> "  0.5",
// 670 -> " 67.0", 1035 -> "103.5").
std::string ToneNotation(int tenths);

// A typed tone in tenths: the digits of the first four characters, and the
// one digit after a point as the tenth ("67" -> 670, "67.5" -> 675).
int ReadToneEntry(std::string_view entry);

int HeaderToneTenths(uint16_t divider);
// tenths must be positive; the editor keeps it within the tone range.
uint16_t HeaderToneDivider(int tenths);

// A divider of 0 stands for the lowest tone.
int GroupToneHertz(uint16_t divider);
// hertz must be positive; the editor keeps it within the tone range.
uint16_t GroupToneDivider(int hertz);

// Four decimal digits, one per nibble from the highest; four blanks when
// a nibble holds no decimal digit.
std::string DigitCodeText(uint16_t value);
// The leading digits of the entry, at most four, one per nibble ("12" -> 0x0012).
uint16_t ReadDigitCode(std::string_view entry);

// The leading digits of a typed number; an empty entry is 0. Saturates far
// beyond anything a field can hold.
int64_t EnteredNumber(std::string_view entry);
// Not empty and nothing but digits.
bool IsDecimalNumber(std::string_view entry);
// Digits with at most one point and at least one digit ("67", "67.", "0.5");
// anything else is no number.
std::optional<double> ReadDecimal(std::string_view entry);
// x with one decimal, at least three characters wide.
std::string OneDecimal(double x);
// The text without the blanks before and after it.
std::string_view TrimBlanks(std::string_view text);

}  // namespace pelkova
