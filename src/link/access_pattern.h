#pragma once
// The six bytes the radio wants in its access register. They belong to the
// radio, not to this program, and come from the setting PELKOVA_ACCESS.

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>

namespace pelkova {

inline constexpr size_t kAccessPatternSize = 6;
using AccessPattern = std::array<uint8_t, kAccessPatternSize>;

// The setting as the program found it; a user who set it wrongly is told
// so, not that it is missing.
struct AccessSetting {
  enum class State { kUnset, kMalformed, kValid };
  State state = State::kUnset;
  AccessPattern pattern{};  // when kValid
};

// Exactly twelve hexadecimal digits, in either case, the first byte first.
std::optional<AccessPattern> ParseAccessPattern(std::string_view text);
// The setting from the variable's text; nullptr when the variable is unset.
// An empty value counts as unset, as it does for the serial ports.
AccessSetting ReadAccessSetting(const char* text);
// PELKOVA_ACCESS as getenv finds it.
AccessSetting AccessSettingFromEnvironment(const std::function<const char*(const char*)>& getenv);

}  // namespace pelkova
