/*
 * Checks the code page tables over the whole byte range and at chosen points, and the UTF-8
 * conversions in both directions. Loops that need a glyph of the byte's own start at 1, since byte
 * 0 shares its blank with the space and cannot read back as itself.
 */
#include "platform/terminal/cp437.h"

#include <gtest/gtest.h>

#include <set>
#include <string_view>

namespace pelkova {
namespace {

TEST(Cp437Test, EveryGlyphReadsBackAsItsByte) {
  for (int b = 1; b < 256; ++b) {
    const auto byte = static_cast<uint8_t>(b);
    EXPECT_EQ(UnicodeToCp437(Cp437ToUnicode(byte)), byte) << "byte " << b;
  }
  // Byte 0 shows as a blank, and a typed blank is the space.
  EXPECT_EQ(Cp437ToUnicode(0), U' ');
  EXPECT_EQ(UnicodeToCp437(U' '), 0x20);
}

TEST(Cp437Test, KnownGlyphs) {
  struct Case {
    uint8_t byte;
    char32_t glyph;
  };
  const Case cases[] = {
      {0x00, U' '},      {0x01, U'\u263A'}, {0x0D, U'\u266A'}, {0x1F, U'\u25BC'}, {0x41, U'A'},
      {0x7F, U'\u2302'}, {0x84, U'\u00E4'}, {0x9E, U'\u20A7'}, {0xAF, U'\u00BB'}, {0xB3, U'\u2502'},
      {0xC9, U'\u2554'}, {0xCD, U'\u2550'}, {0xDB, U'\u2588'}, {0xE6, U'\u00B5'}, {0xFF, U'\u00A0'},
  };
  // int{} makes the message show the byte as a number; a uint8_t would be streamed as a character.
  for (const Case& c : cases) EXPECT_EQ(Cp437ToUnicode(c.byte), c.glyph) << "byte " << int{c.byte};
}

// If two bytes shared a glyph, the reverse look-up would find only the lower one, because it stops
// at the first match.
TEST(Cp437Test, GlyphsAreDistinct) {
  std::set<char32_t> seen;
  for (int b = 1; b < 256; ++b) EXPECT_TRUE(seen.insert(Cp437ToUnicode(static_cast<uint8_t>(b))).second) << b;
}

TEST(Cp437Test, TypedCharactersOutsideTheCodePageHaveNoByte) {
  EXPECT_EQ(UnicodeToCp437(U'\u20AC'), std::nullopt);  // euro sign
  EXPECT_EQ(UnicodeToCp437(U'\u0100'), std::nullopt);
  // Control codes typed are control codes, whatever their glyphs.
  EXPECT_EQ(UnicodeToCp437(U'\x01'), 0x01);
  EXPECT_EQ(UnicodeToCp437(U'\x7F'), 0x7F);
}

TEST(Cp437Test, NarrowGlyphsUseLineDrawingForFramesAndAsciiElsewhere) {
  struct Case {
    uint8_t byte;
    char character;
    bool line_drawing;
  };
  const Case cases[] = {
      {0xC9, 'l', true},  {0xBB, 'k', true},  {0xC8, 'm', true},  {0xBC, 'j', true},  {0xCD, 'q', true},
      {0xBA, 'x', true},  {0xB3, 'x', true},  {0xCF, 'v', true},  {0xC5, 'n', true},  {'A', 'A', false},
      {0x00, ' ', false}, {0xAF, '>', false}, {0x84, 'a', false}, {0xFF, ' ', false},
  };
  for (const Case& c : cases) {
    const NarrowGlyph glyph = Cp437ToNarrow(c.byte);
    EXPECT_EQ(glyph.character, c.character) << "byte " << int{c.byte};
    EXPECT_EQ(glyph.line_drawing, c.line_drawing) << "byte " << int{c.byte};
  }
}

TEST(Cp437Test, EveryNarrowGlyphIsPrintable) {
  constexpr std::string_view kAlternateSet = "`afgjklmnopqrstuvwxyz{|}~0+,-.";
  // Byte 0 is included here: its narrow form has to be printable too, not a control code.
  for (int b = 0; b < 256; ++b) {
    const NarrowGlyph glyph = Cp437ToNarrow(static_cast<uint8_t>(b));
    if (glyph.line_drawing) {
      EXPECT_NE(kAlternateSet.find(glyph.character), std::string_view::npos) << b;
    } else {
      EXPECT_TRUE(glyph.character >= 0x20 && glyph.character < 0x7F) << b;
    }
  }
}

TEST(Cp437Test, TextsTravelAsUtf8AndBack) {
  // Holds each byte but 0 once. Those below 80h, control codes included, cross unchanged; the
  // upper half takes two or three bytes each in UTF-8.
  std::string every;
  for (int b = 1; b < 256; ++b) every += static_cast<char>(b);
  const std::string utf8 = Cp437TextToUtf8(every);
  EXPECT_EQ(Cp437TextToUtf8("OFF ON"), "OFF ON");
  EXPECT_EQ(Cp437TextToUtf8("\x82\xC9"), "é╔");
  EXPECT_EQ(Utf8ToCp437Text(utf8), every);
  EXPECT_EQ(Utf8ToCp437Text("é╔"), "\x82\xC9");
  // In turn: a two-byte and a three-byte sequence cut short, a continuation byte without a lead,
  // and two well-formed characters that have no glyph, U+20AC and U+1F600.
  for (const char* refused : {"\xC3", "\xE2\x95", "\x80", "€", "\xF0\x9F\x98\x80"}) {
    EXPECT_FALSE(Utf8ToCp437Text(refused).has_value()) << refused;
  }
}

}  // namespace
}  // namespace pelkova
