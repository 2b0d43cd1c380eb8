#pragma once
// Short strings, the texts that fields, boxes and windows take: at most 255
// characters of the PC character set. Numbers become such texts here.

#include <cstdint>
#include <string>
#include <string_view>

namespace pelkova {

inline constexpr size_t kShortStringMax = 255;

// The first 255 characters of text.
constexpr std::string_view ShortString(std::string_view text) { return text.substr(0, kShortStringMax); }

// The decimal value right-aligned in width characters; a longer number is not cut.
std::string NumStr(uint16_t value, int width);

}  // namespace pelkova
