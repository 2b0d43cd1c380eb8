#pragma once
// What the radio simulator prints once its line is up: the two settings
// that point pelkova at it, as shell lines to paste into the terminal where
// pelkova runs. Tests and benches read the settings back from these lines.
// Header-only, so that a bench needs no test support library.

#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

#include "link/access_pattern.h"

namespace pelkova::testing {

inline constexpr std::string_view kDeviceSetting = "export PELKOVA_COM1=";
inline constexpr std::string_view kAccessSetting = "export PELKOVA_ACCESS=";

// Both lines, each with its line end; the pattern as twelve upper-case hex
// digits, the form the program reads.
inline std::string AnnouncementLines(std::string_view device, const AccessPattern& pattern) {
  std::string access;
  for (const uint8_t byte : pattern) {
    char digits[3];
    std::snprintf(digits, sizeof digits, "%02X", byte);
    access += digits;
  }
  return std::string(kDeviceSetting) + std::string(device) + "\n" + std::string(kAccessSetting) + access + "\n";
}

// The value that line gives the setting; nothing when it is another line.
inline std::optional<std::string> SettingValue(std::string_view line, std::string_view setting) {
  if (!line.starts_with(setting)) return std::nullopt;
  return std::string(line.substr(setting.size()));
}

}  // namespace pelkova::testing
