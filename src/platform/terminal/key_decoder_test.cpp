/*
 * Feeds the key decoder terminal characters and curses key codes and checks the character and scan
 * code pairs that come out. Most cases go through Decode, which runs one input through a fresh
 * decoder, closes any open sequence and drains the queue; Describe turns the result into text for
 * comparison. The remaining tests call the lookup functions directly or drive a decoder step by
 * step, to see when a sequence is pending and what ends it.
 */
#include "platform/terminal/key_decoder.h"

#include <gtest/gtest.h>

#define NCURSES_NOMACROS
#include <curses.h>

#include <string>
#include <vector>

namespace pelkova {
namespace {

// Keys are compared as text, so a failed check prints readable pairs: Up, character 0 with scan
// 0x48, becomes "(0,72)". No keys give an empty string, which is how the cases that expect nothing
// are matched.
std::string Describe(const std::vector<BiosKey>& keys) {
  std::string text;
  for (const BiosKey& key : keys) text += "(" + std::to_string(key.character) + "," + std::to_string(key.scan) + ")";
  return text;
}

// Empties the queue in the order the keys were decoded, asking HasKey before each TakeKey, so an
// empty decoder gives an empty list.
std::vector<BiosKey> Drain(KeyDecoder& decoder) {
  std::vector<BiosKey> keys;
  while (decoder.HasKey()) keys.push_back(decoder.TakeKey());
  return keys;
}

// Finish stands in for the escape delay running out. Without it an input such as a lone ESC would
// stay pending and yield no key.
std::vector<BiosKey> Decode(std::u32string_view input) {
  KeyDecoder decoder;
  for (char32_t c : input) decoder.Character(c);
  decoder.Finish();
  return Drain(decoder);
}

// Character 0 marks a key that types nothing and is known by its scan code alone.
constexpr BiosKey Extended(uint8_t scan) { return {0, scan}; }
constexpr BiosKey kEsc{27, 0x01};

TEST(KeyDecoderTest, TerminalSequences) {
  struct Case {
    std::u32string_view input;
    std::vector<BiosKey> keys;
  };
  const Case cases[] = {
      // ESC [ n ~
      {U"\x1b[11~", {Extended(0x3B)}},
      {U"\x1b[15~", {Extended(0x3F)}},
      {U"\x1b[17~", {Extended(0x40)}},
      {U"\x1b[21~", {Extended(0x44)}},
      {U"\x1b[23~", {Extended(0x85)}},
      {U"\x1b[1~", {Extended(0x47)}},
      {U"\x1b[2~", {Extended(0x52)}},
      {U"\x1b[3~", {Extended(0x53)}},
      {U"\x1b[4~", {Extended(0x4F)}},
      {U"\x1b[5~", {Extended(0x49)}},
      {U"\x1b[6~", {Extended(0x51)}},
      {U"\x1b[7~", {Extended(0x47)}},
      {U"\x1b[8~", {Extended(0x4F)}},
      // The Linux console's function keys.
      {U"\x1b[[A", {Extended(0x3B)}},
      {U"\x1b[[E", {Extended(0x3F)}},
      // ESC [ and ESC O with a letter.
      {U"\x1b[A", {Extended(0x48)}},
      {U"\x1bOA", {Extended(0x48)}},
      {U"\x1b[B", {Extended(0x50)}},
      {U"\x1bOC", {Extended(0x4D)}},
      {U"\x1b[D", {Extended(0x4B)}},
      {U"\x1b[H", {Extended(0x47)}},
      {U"\x1bOF", {Extended(0x4F)}},
      {U"\x1bOP", {Extended(0x3B)}},
      {U"\x1b[Q", {Extended(0x3C)}},
      {U"\x1bOR", {Extended(0x3D)}},
      {U"\x1bOS", {Extended(0x3E)}},
      {U"\x1b[1A", {Extended(0x48)}},
      {U"\x1b[Z", {Extended(0x0F)}},
      // The keypad in application mode.
      {U"\x1bOM", {{13, 0x1C}}},
      {U"\x1bOp", {{'0', 0x0B}}},
      {U"\x1bOy", {{'9', 0x0A}}},
      {U"\x1bOn", {{'.', 0x34}}},
      // Keys with Shift, Ctrl or Alt and unknown sequences give nothing.
      {U"\x1b[1;5A", {}},
      {U"\x1b[3;2~", {}},
      {U"\x1b[1;2P", {}},
      {U"\x1bO5P", {}},
      {U"\x1b[99~", {}},
      {U"\x1b[?1u", {}},
      {U"\x1b[[Z", {}},
      // Sequences among other keys.
      {U"\x1b[Ab", {Extended(0x48), {'b', 0x30}}},
      {U"a\x1b[B\x1b[B", {{'a', 0x1E}, Extended(0x50), Extended(0x50)}},
      // A sequence broken off by a new one.
      {U"\x1b[1\x1b[B", {Extended(0x50)}},
  };
  for (const Case& c : cases) {
    std::string shown;
    // ESC is spelled out because the raw control character would garble the failure message.
    for (char32_t ch : c.input) shown += ch == 27 ? std::string("ESC") : std::string(1, static_cast<char>(ch));
    EXPECT_EQ(Describe(Decode(c.input)), Describe(c.keys)) << shown;
  }
}

TEST(KeyDecoderTest, EscapeAloneAndAsAltPrefix) {
  struct Case {
    std::u32string_view input;
    std::vector<BiosKey> keys;
  };
  // The ESC before a digit is a literal of its own, since a hex escape takes every hex digit that
  // follows: written together, "\x1b1" would be the single character 0x1B1. The Alt codes of the
  // digit row run from 1 to 9 and then 0, so 0 has 0x78 + 9 = 0x81. Where Alt has no code for the
  // character, Esc and the character come out as two keys.
  const Case cases[] = {
      {U"\x1b", {kEsc}},
      {U"\x1b\x1b", {kEsc, kEsc}},
      {U"\x1bx", {Extended(0x2D)}},  // Alt-X
      {U"\x1bX", {Extended(0x2D)}},
      {U"\x1bw", {Extended(0x11)}},  // Alt-W
      {U"\x1b"
       U"1",
       {Extended(0x78)}},
      {U"\x1b"
       U"0",
       {Extended(0x81)}},
      {U"\x1bO", {Extended(0x18)}},  // Alt-O, not the start of a sequence
      {U"\x1b[", {kEsc, {'[', 0x1A}}},
      {U"\x1b.", {kEsc, {'.', 0x34}}},
      {U"\x1b\r", {kEsc, {13, 0x1C}}},
  };
  for (const Case& c : cases) EXPECT_EQ(Describe(Decode(c.input)), Describe(c.keys));
}

TEST(KeyDecoderTest, EveryAltLetterHasItsKeysScanCode) {
  const std::string_view letters = "qwertyuiopasdfghjklzxcvbnm";
  // Scan codes follow the rows of the keyboard: ten keys from 0x10 (Q), nine from 0x1E (A) and
  // seven from 0x2C (Z). The letters above are in the same order, so index 10 pairs 'a' with 0x1E.
  const uint8_t scans[] = {0x10, 0x11, 0x12, 0x13, 0x14, 0x15, 0x16, 0x17, 0x18, 0x19, 0x1E, 0x1F, 0x20,
                           0x21, 0x22, 0x23, 0x24, 0x25, 0x26, 0x2C, 0x2D, 0x2E, 0x2F, 0x30, 0x31, 0x32};
  for (size_t i = 0; i < letters.size(); ++i) {
    const auto alt = BiosKeyForAlt(static_cast<uint8_t>(letters[i]));
    // Stops the test here on a missing letter, because the lines below dereference the optional.
    ASSERT_TRUE(alt.has_value()) << letters[i];
    EXPECT_EQ(alt->character, 0);
    EXPECT_EQ(alt->scan, scans[i]) << letters[i];
    // Alt changes only the character to 0; the scan code is that of the plain letter.
    EXPECT_EQ(BiosKeyForCharacter(static_cast<uint8_t>(letters[i])).scan, scans[i]) << letters[i];
  }
  EXPECT_FALSE(BiosKeyForAlt('.').has_value());
}

TEST(KeyDecoderTest, Characters) {
  struct Case {
    std::u32string_view input;
    BiosKey key;
  };
  // Shift changes the character but not the scan code, so 1 and ! both carry 0x02. A character
  // that no US key types, such as U+00E4, comes as its code page byte 0x84 with scan code 0.
  const Case cases[] = {
      {U"\r", {13, 0x1C}},    {U"\n", {13, 0x1C}}, {U"\x7f", {8, 0x0E}},    {U"\b", {8, 0x0E}},  {U"\t", {9, 0x0F}},
      {U"a", {'a', 0x1E}},    {U"A", {'A', 0x1E}}, {U" ", {' ', 0x39}},     {U"1", {'1', 0x02}}, {U"!", {'!', 0x02}},
      {U"=", {'=', 0x0D}},    {U"/", {'/', 0x35}}, {U"\x18", {0x18, 0x2D}},  // Ctrl-X
      {U"\u00E4", {0x84, 0}},                                                // UTF-8 input back to the code page
      {U"\u2554", {0xC9, 0}},
  };
  for (const Case& c : cases) EXPECT_EQ(Describe(Decode(c.input)), Describe({c.key}));
  // The euro sign has no place in code page 437, so it is dropped and gives no key at all.
  EXPECT_TRUE(Decode(U"\u20AC").empty());
  // Glyphs of control codes typed or pasted are not Esc, Enter, Tab or Backspace.
  for (std::u32string_view glyph : {U"\u2190", U"\u25D9", U"\u25CB", U"\u25D8", U"\u2302", U"\u263A"}) {
    // Code page 437 draws U+2190 for byte 27, for example; mapping the glyph back to that byte
    // would turn a pasted arrow into Esc.
    EXPECT_TRUE(Decode(glyph).empty()) << static_cast<uint32_t>(glyph[0]);
  }
}

TEST(KeyDecoderTest, CursesKeys) {
  struct Case {
    int key_code;
    BiosKey key;
  };
  // F1 to F10 are consecutive, so F10 is 0x3B + 9 = 0x44, while F11 starts again at 0x85. The
  // keypad corners KEY_A1 and KEY_C3 count as Home and Page Down.
  const Case cases[] = {
      {KEY_F(1), Extended(0x3B)},  {KEY_F(2), Extended(0x3C)}, {KEY_F(10), Extended(0x44)}, {KEY_F(11), Extended(0x85)},
      {KEY_F(12), Extended(0x86)}, {KEY_UP, Extended(0x48)},   {KEY_DOWN, Extended(0x50)},  {KEY_LEFT, Extended(0x4B)},
      {KEY_RIGHT, Extended(0x4D)}, {KEY_HOME, Extended(0x47)}, {KEY_END, Extended(0x4F)},   {KEY_PPAGE, Extended(0x49)},
      {KEY_NPAGE, Extended(0x51)}, {KEY_IC, Extended(0x52)},   {KEY_DC, Extended(0x53)},    {KEY_A1, Extended(0x47)},
      {KEY_C3, Extended(0x51)},    {KEY_BACKSPACE, {8, 0x0E}}, {KEY_ENTER, {13, 0x1C}},
  };
  for (const Case& c : cases) {
    KeyDecoder decoder;
    decoder.CursesKey(c.key_code);
    EXPECT_EQ(Describe(Drain(decoder)), Describe({c.key})) << c.key_code;
  }
  // Shifted function keys and the mouse are not keys of the PC keyboard here.
  for (int key_code : {KEY_F(13), KEY_F(24), KEY_MOUSE}) EXPECT_FALSE(BiosKeyForCursesKey(key_code)) << key_code;
}

// The key codes of the program are 128 + scan code for extended keys.
TEST(KeyDecoderTest, KeyCodesOfTheProgram) {
  // F1 has scan code 0x3B, which is 59, and 128 + 59 = 187.
  EXPECT_EQ(128 + BiosKeyForCursesKey(KEY_F(1))->scan, 187);
  EXPECT_EQ(128 + BiosKeyForCursesKey(KEY_F(10))->scan, 196);
  EXPECT_EQ(128 + BiosKeyForCursesKey(KEY_UP)->scan, 200);
  EXPECT_EQ(128 + BiosKeyForCursesKey(KEY_NPAGE)->scan, 209);
  EXPECT_EQ(128 + BiosKeyForAlt('x')->scan, 173);
  EXPECT_EQ(128 + BiosKeyForAlt('w')->scan, 145);
}

TEST(KeyDecoderTest, PendingSequenceEndsOnlyWhenFinished) {
  KeyDecoder decoder;
  decoder.Character(27);
  EXPECT_TRUE(decoder.InSequence());
  EXPECT_FALSE(decoder.HasKey());
  decoder.Character('[');
  decoder.Character('2');
  EXPECT_TRUE(decoder.InSequence());
  // The second digit extends the parameter to "21", and only the final ~ decides the key, here
  // F10.
  decoder.Character('1');
  decoder.Character('~');
  EXPECT_FALSE(decoder.InSequence());
  // Draining also clears the queue, so the check further down sees only the keys of its own part.
  EXPECT_EQ(Describe(Drain(decoder)), Describe({Extended(0x44)}));

  // A curses key ends what was pending: ESC and Up are two keys.
  decoder.Character(27);
  decoder.CursesKey(KEY_UP);
  EXPECT_EQ(Describe(Drain(decoder)), Describe({kEsc, Extended(0x48)}));
}

}  // namespace
}  // namespace pelkova
