#pragma once
// The key vocabulary: an ordinary key is its character code, a key that the
// keyboard reports with character 0 (function, cursor and Alt keys) is 128
// plus its scan code.

#include <cstdint>

namespace pelkova {

using KeyCode = uint8_t;

namespace key {
inline constexpr KeyCode kBackspace = 8;
inline constexpr KeyCode kTab = 9;
inline constexpr KeyCode kEnter = 13;
inline constexpr KeyCode kEsc = 27;
inline constexpr KeyCode kSpace = 32;
inline constexpr KeyCode kAltW = 145;
inline constexpr KeyCode kAltX = 173;
inline constexpr KeyCode kF1 = 187;
inline constexpr KeyCode kF2 = 188;
inline constexpr KeyCode kF3 = 189;
inline constexpr KeyCode kF4 = 190;
inline constexpr KeyCode kF5 = 191;
inline constexpr KeyCode kF6 = 192;
inline constexpr KeyCode kF7 = 193;
inline constexpr KeyCode kF8 = 194;
inline constexpr KeyCode kF9 = 195;
inline constexpr KeyCode kF10 = 196;
inline constexpr KeyCode kHome = 199;
inline constexpr KeyCode kUp = 200;
inline constexpr KeyCode kPgUp = 201;
inline constexpr KeyCode kLeft = 203;
inline constexpr KeyCode kRight = 205;
inline constexpr KeyCode kEnd = 207;
inline constexpr KeyCode kDown = 208;
inline constexpr KeyCode kPgDn = 209;
inline constexpr KeyCode kIns = 210;
inline constexpr KeyCode kDel = 211;
inline constexpr KeyCode kExtended = 128;
}  // namespace key

}  // namespace pelkova
