/*
 * Holds the version text shown in the top line and passed to the channel report.
 */
#pragma once

#include <string_view>

namespace pelkova {

inline constexpr std::string_view kVersion = "2.01";

}  // namespace pelkova
