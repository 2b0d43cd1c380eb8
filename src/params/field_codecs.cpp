#include "params/field_codecs.h"

#include <charconv>
#include <cstdio>

#include "params/nearest.h"
#include "platform/num_str.h"

namespace pelkova {
namespace {

constexpr double kHeaderToneClock = 4032000.0;
constexpr double kHeaderToneFactor = 6.4;
constexpr double kGroupToneFactor = 8.0;
constexpr int64_t kNumberCeiling = 1'000'000'000;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

std::string ToneNotation(int tenths) {
  std::string text = NumStr(static_cast<uint16_t>(tenths < 0 ? 0 : tenths), 4);
  text.insert(text.size() - 1, 1, '.');
  if (text[text.size() - 3] == ' ') text[text.size() - 3] = '0';
  return text;
}

int ReadToneEntry(std::string_view entry) {
  double value = 0;
  for (size_t i = 0; i < entry.size() && i < 4; ++i) {
    const char c = entry[i];
    if (IsDigit(c)) {
      value = value * 10 + (c - '0');
    } else if (c == '.') {
      if (i + 1 < entry.size() && IsDigit(entry[i + 1])) value += (entry[i + 1] - '0') * 0.1;
      break;
    }
  }
  return static_cast<int>(Nearest(value * 10));
}

int HeaderToneTenths(uint16_t divider) {
  return static_cast<int>(Nearest(kHeaderToneClock / ((divider + 1) * kHeaderToneFactor)));
}

uint16_t HeaderToneDivider(int tenths) {
  return static_cast<uint16_t>(Nearest(kHeaderToneClock / (tenths * kHeaderToneFactor)) - 1);
}

int GroupToneHertz(uint16_t divider) {
  if (divider == 0) divider = kHighestGroupToneDivider;
  return static_cast<int>(Nearest(kHeaderToneClock / (divider * kGroupToneFactor)));
}

uint16_t GroupToneDivider(int hertz) {
  return static_cast<uint16_t>(Nearest(kHeaderToneClock / (hertz * kGroupToneFactor)));
}

std::string DigitCodeText(uint16_t value) {
  std::string text;
  for (int shift = 12; shift >= 0; shift -= 4) {
    const int nibble = (value >> shift) & 0x0F;
    if (nibble > 9) return std::string(4, ' ');
    text.push_back(static_cast<char>('0' + nibble));
  }
  return text;
}

uint16_t ReadDigitCode(std::string_view entry) {
  uint16_t value = 0;
  for (size_t i = 0; i < entry.size() && i < 4 && IsDigit(entry[i]); ++i) {
    value = static_cast<uint16_t>(value * 16 + (entry[i] - '0'));
  }
  return value;
}

int64_t EnteredNumber(std::string_view entry) {
  int64_t n = 0;
  for (size_t i = 0; i < entry.size() && IsDigit(entry[i]); ++i) {
    n = n * 10 + (entry[i] - '0');
    if (n > kNumberCeiling) return kNumberCeiling;
  }
  return n;
}

bool IsDecimalNumber(std::string_view entry) {
  if (entry.empty()) return false;
  for (const char c : entry) {
    if (!IsDigit(c)) return false;
  }
  return true;
}

std::optional<double> ReadDecimal(std::string_view entry) {
  int points = 0;
  int digits = 0;
  for (const char c : entry) {
    if (c == '.') {
      ++points;
    } else if (IsDigit(c)) {
      ++digits;
    } else {
      return std::nullopt;
    }
  }
  if (points > 1 || digits == 0) return std::nullopt;
  double value = 0;
  std::from_chars(entry.data(), entry.data() + entry.size(), value, std::chars_format::fixed);
  return value;
}

std::string_view TrimBlanks(std::string_view text) {
  const size_t first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

std::string OneDecimal(double x) {
  char text[32];
  std::snprintf(text, sizeof text, "%3.1f", x);
  return text;
}

}  // namespace pelkova
