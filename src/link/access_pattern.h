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

// Exactly twelve hexadecimal digits, in either case, the first byte first.
std::optional<AccessPattern> ParseAccessPattern(std::string_view text);
// PELKOVA_ACCESS as getenv finds it; nothing when it is unset or malformed.
std::optional<AccessPattern> AccessPatternFromEnvironment(const std::function<const char*(const char*)>& getenv);

}  // namespace pelkova
