/*
 * Turns the text of one environment variable into six bytes, or into a state that tells a missing
 * value from a malformed one. The lookup is passed in as a function, so callers choose where the
 * text comes from.
 */
#include "link/access_pattern.h"

namespace pelkova {
namespace {

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

}  // namespace

std::optional<AccessPattern> ParseAccessPattern(std::string_view text) {
  // Twelve characters also keep both digit reads below in range.
  if (text.size() != 2 * kAccessPatternSize) return std::nullopt;
  AccessPattern pattern{};
  for (size_t i = 0; i < kAccessPatternSize; ++i) {
    const int high = HexValue(text[2 * i]);
    const int low = HexValue(text[2 * i + 1]);
    // A -1 must not reach the shift.
    if (high < 0 || low < 0) return std::nullopt;
    pattern[i] = static_cast<uint8_t>(high << 4 | low);
  }
  return pattern;
}

AccessSetting ReadAccessSetting(const char* text) {
  if (text == nullptr || *text == '\0') return {};
  const std::optional<AccessPattern> pattern = ParseAccessPattern(text);
  if (!pattern) return {.state = AccessSetting::State::kMalformed};
  return {.state = AccessSetting::State::kValid, .pattern = *pattern};
}

AccessSetting AccessSettingFromEnvironment(const std::function<const char*(const char*)>& getenv) {
  return ReadAccessSetting(getenv("PELKOVA_ACCESS"));
}

}  // namespace pelkova
