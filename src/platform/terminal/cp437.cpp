/*
 * Converts between code page 437 bytes, Unicode and what an 8-bit terminal can draw, through
 * tables built at compile time. The reverse table is derived from the byte-to-glyph table, so a
 * change to a glyph string reaches both directions; the narrow table has strings of its own. The
 * text functions copy ASCII straight across and send the other characters one by one through the
 * single-character look-ups.
 */
#include "platform/terminal/cp437.h"

#include <algorithm>
#include <array>
#include <string_view>
#include <utility>

namespace pelkova {
namespace {

// The glyphs of the control range (0 shown as a blank) and of the upper half.
constexpr std::u32string_view kLowGlyphs = U" ☺☻♥♦♣♠•◘○◙♂♀♪♫☼►◄↕‼¶§▬↨↑↓→←∟↔▲▼";
constexpr char32_t kDeleteGlyph = U'⌂';
constexpr std::u32string_view kHighGlyphs =
    U"ÇüéâäàåçêëèïîìÄÅ"
    U"ÉæÆôöòûùÿÖÜ¢£¥₧ƒ"
    U"áíóúñÑªº¿⌐¬½¼¡«»"
    U"░▒▓│┤╡╢╖╕╣║╗╝╜╛┐"
    U"└┴┬├─┼╞╟╚╔╩╦╠═╬╧"
    U"╨╤╥╙╘╒╓╫╪┘┌█▄▌▐▀"
    U"αßΓπΣσµτΦΘΩδ∞φε∩"
    U"≡±≥≤⌠⌡÷≈°∙·√ⁿ²■\u00A0";
// The table builders index these strings by byte value, so a glyph left out would shift all that
// follow it.
static_assert(kLowGlyphs.size() == 32 && kHighGlyphs.size() == 128);

constexpr std::array<char32_t, 256> MakeUnicodeTable() {
  std::array<char32_t, 256> table{};
  for (int b = 0; b < 256; ++b) {
    if (b < 32) {
      table[b] = kLowGlyphs[b];
    } else if (b < 127) {
      table[b] = static_cast<char32_t>(b);
    } else if (b == 127) {
      table[b] = kDeleteGlyph;
    } else {
      table[b] = kHighGlyphs[b - 128];
    }
  }
  return table;
}
constexpr std::array<char32_t, 256> kUnicode = MakeUnicodeTable();

// Every non-ASCII glyph with its byte, sorted for look-up.
using ReverseEntry = std::pair<char32_t, uint8_t>;
constexpr auto MakeReverseTable() {
  // 160 is the 31 glyphs of bytes 1 to 31, the delete glyph and the 128 of the upper half. The
  // loop must fill it exactly: a spare entry would sort to the front as a zero.
  std::array<ReverseEntry, 160> entries{};
  size_t n = 0;
  // Byte 0 stays out because its blank is the ASCII space, which must read back as 20h.
  for (int b = 1; b < 256; ++b) {
    if (b >= 32 && b < 127) continue;
    entries[n++] = {kUnicode[b], static_cast<uint8_t>(b)};
  }
  std::sort(entries.begin(), entries.end());
  return entries;
}
constexpr auto kReverse = MakeReverseTable();

// ASCII stand-ins, where nothing closer exists, for the control range and the
// upper half; the line-drawing set below takes precedence.
constexpr std::string_view kLowNarrow = " @@*****#oo*****><|!PS_|^v><L-^v";
constexpr char kDeleteNarrow = '^';
// The third row is in two pieces so that its question marks and the exclamation mark do not meet:
// a compiler that replaces trigraphs would read the three as one character.
constexpr std::string_view kHighNarrow =
    "CueaaaaceeeiiiAA"
    "EaAooouuyOUcLYPf"
    "aiounNao?--?"
    "?!<>"
    "###|++++++|+++++"
    "++++-++++++++=++"
    "+++++++++++#####"
    "aBGpSsutFOOd8fen"
    "=+><()/~o..vn2# ";
static_assert(kLowNarrow.size() == 32 && kHighNarrow.size() == 128);

struct LineDrawingGroup {
  char acs;
  std::string_view bytes;
};
constexpr std::array<LineDrawingGroup, 25> kLineDrawing = {{
    // Curses has single lines only, so double and mixed lines share them.
    {'x', "\xB3\xBA"},
    {'q', "\xC4\xCD"},
    {'l', "\xDA\xC9\xD5\xD6"},
    {'k', "\xBF\xBB\xB7\xB8"},
    {'m', "\xC0\xC8\xD3\xD4\x1C"},
    {'j', "\xD9\xBC\xBD\xBE"},
    {'t', "\xC3\xCC\xC6\xC7"},
    {'u', "\xB4\xB9\xB5\xB6"},
    {'w', "\xC2\xCB\xD1\xD2"},
    {'v', "\xC1\xCA\xCF\xD0"},
    {'n', "\xC5\xCE\xD7\xD8"},
    // Shades, blocks, arrows and symbols.
    {'a', "\xB0\xB1\xB2"},
    {'0', "\xDB"},
    {'`', "\x04"},
    {'~', "\x07\xF9\xFA"},
    {'+', "\x10\x1A"},
    {',', "\x11\x1B"},
    {'-', "\x18\x1E"},
    {'.', "\x19\x1F"},
    {'f', "\xF8"},
    {'g', "\xF1"},
    {'y', "\xF3"},
    {'z', "\xF2"},
    {'{', "\xE3"},
    {'}', "\x9C"},
}};

constexpr std::array<NarrowGlyph, 256> MakeNarrowTable() {
  std::array<NarrowGlyph, 256> table{};
  for (int b = 0; b < 256; ++b) {
    if (b < 32) {
      table[b].character = kLowNarrow[b];
    } else if (b < 127) {
      table[b].character = static_cast<char>(b);
    } else if (b == 127) {
      table[b].character = kDeleteNarrow;
    } else {
      table[b].character = kHighNarrow[b - 128];
    }
  }
  // This must come after the ASCII pass, as it overwrites: C9h is first '+', then 'l' with
  // line_drawing set. The cast keeps bytes above 7Fh from becoming negative indexes where char is
  // signed.
  for (const LineDrawingGroup& group : kLineDrawing) {
    for (char byte : group.bytes) table[static_cast<uint8_t>(byte)] = {group.acs, true};
  }
  return table;
}
constexpr std::array<NarrowGlyph, 256> kNarrow = MakeNarrowTable();

}  // namespace

char32_t Cp437ToUnicode(uint8_t byte) { return kUnicode[byte]; }

std::optional<uint8_t> UnicodeToCp437(char32_t character) {
  if (character < 0x80) return static_cast<uint8_t>(character);
  // Pairs compare by character first and 0 is the lowest byte, so the search stops at the
  // character's own entry if there is one. U+20AC has none and stops at U+2190, which the next
  // line turns into no result.
  const auto* it = std::lower_bound(kReverse.begin(), kReverse.end(), ReverseEntry{character, 0});
  if (it == kReverse.end() || it->first != character) return std::nullopt;
  return it->second;
}

NarrowGlyph Cp437ToNarrow(uint8_t byte) { return kNarrow[byte]; }

std::string Cp437TextToUtf8(std::string_view bytes) {
  std::string text;
  text.reserve(bytes.size());
  for (const char byte : bytes) {
    // ASCII stands for itself, blanks and control bytes included.
    if (static_cast<uint8_t>(byte) < 0x80) {
      text += byte;
      continue;
    }
    const char32_t c = Cp437ToUnicode(static_cast<uint8_t>(byte));
    // Two bytes reach to U+07FF and three to U+FFFF, and no glyph in the table lies higher. 82h is
    // U+00E9 and gives C3 A9; C9h is U+2554 and gives E2 95 94.
    if (c < 0x800) {
      text += static_cast<char>(0xC0 | (c >> 6));
      text += static_cast<char>(0x80 | (c & 0x3F));
    } else {
      text += static_cast<char>(0xE0 | (c >> 12));
      text += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      text += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return text;
}

std::optional<std::string> Utf8ToCp437Text(std::string_view text) {
  std::string bytes;
  bytes.reserve(text.size());
  for (size_t at = 0; at < text.size();) {
    const auto lead = static_cast<uint8_t>(text[at]);
    // ASCII, nearly every character of a file, stands for itself.
    if (lead < 0x80) {
      bytes += text[at++];
      continue;
    }
    const int length = lead < 0x80           ? 1
                       : (lead >> 5) == 0x06 ? 2
                       : (lead >> 4) == 0x0E ? 3
                       : (lead >> 3) == 0x1E ? 4
                                             : 0;
    // A stray continuation byte has length 0. The check against the end must precede the loop,
    // which reads up to text[at + length - 1].
    if (length == 0 || at + length > text.size()) return std::nullopt;
    // The mask keeps the lead byte's payload bits: for C3 A9, C3h & 1Fh is 3, and 3 << 6 | 29h is
    // E9h, which becomes byte 82h.
    char32_t c = length == 1 ? lead : lead & (0x7F >> length);
    for (int i = 1; i < length; ++i) {
      const auto next = static_cast<uint8_t>(text[at + i]);
      if ((next & 0xC0) != 0x80) return std::nullopt;
      c = (c << 6) | (next & 0x3F);
    }
    const std::optional<uint8_t> byte = UnicodeToCp437(c);
    if (!byte) return std::nullopt;
    bytes += static_cast<char>(*byte);
    at += static_cast<size_t>(length);
  }
  return bytes;
}

}  // namespace pelkova
