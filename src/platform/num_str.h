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

// Only the letters a to z have an upper case here; accented PC characters keep theirs.
constexpr uint8_t UpCase(uint8_t c) { return c >= 'a' && c <= 'z' ? static_cast<uint8_t>(c - 'a' + 'A') : c; }

// The decimal value right-aligned in width characters; a longer number is not cut.
std::string NumStr(uint16_t value, int width);

}  // namespace pelkova
