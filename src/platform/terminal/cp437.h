#pragma once
// Code page 437, the character set of the PC's text screen, and its mapping to
// Unicode for the terminal (with a reverse for typed text) and to plain ASCII
// plus curses' line-drawing set where the terminal's locale is not UTF-8.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace pelkova {

// The glyph a byte shows as; 0 and FFh show as blanks.
char32_t Cp437ToUnicode(uint8_t byte);

// The byte whose glyph is the given character, for typed text. ASCII stands
// for itself; control characters map to their control codes, not to glyphs.
std::optional<uint8_t> UnicodeToCp437(char32_t character);

// A text of code page 437 bytes in UTF-8, each byte as its glyph.
std::string Cp437TextToUtf8(std::string_view bytes);
// The bytes whose glyphs a UTF-8 text shows; nothing when it is no UTF-8 or
// holds a character that code page 437 has no glyph for.
std::optional<std::string> Utf8ToCp437Text(std::string_view text);

// A byte as an 8-bit terminal can show it: an ASCII character, or, when
// line_drawing is set, the index of a glyph of curses' alternate character
// set (as NCURSES_ACS takes it, 'l' for the upper-left corner).
struct NarrowGlyph {
  char character = ' ';
  bool line_drawing = false;
};
NarrowGlyph Cp437ToNarrow(uint8_t byte);

}  // namespace pelkova
