// What a terminal sends, as curses hands it over, through the key decoder:
// characters (ASCII as itself, any other code point in three bytes), key
// codes curses decoded itself, and the end of the escape delay. Every key
// that comes out is one the PC keyboard has, and nothing stays half read.
//
// Each byte below 80h is a character; 80h-BFh start a code point of 21 bits
// (the low 5 bits of this byte and the next two bytes); C0h-DFh start a
// curses key code 100h-1FFFh (the low 5 bits and the next byte); E0h-FFh end
// the escape delay.
// Links: pelkova_platform

#include <array>

#include "fuzz/support/fuzz_target.h"
#include "platform/terminal/key_decoder.h"

namespace pelkova::fuzz {
namespace {

constexpr int kHighestCursesCode = 0x1FFF;

// The extended keys the decoder may give: those of the curses key codes,
// of Alt, and Ctrl-2.
std::array<bool, 256> ExtendedKeys() {
  std::array<bool, 256> keys{};
  for (int code = 0; code <= kHighestCursesCode; ++code) {
    if (const auto key = BiosKeyForCursesKey(code); key && key->character == 0) keys[key->scan] = true;
  }
  for (int c = 0; c < 256; ++c) {
    if (const auto key = BiosKeyForAlt(static_cast<uint8_t>(c))) keys[key->scan] = true;
  }
  keys[BiosKeyForCharacter(0).scan] = true;
  return keys;
}

}  // namespace

int FuzzTerminalKeys(const uint8_t* data, size_t size) {
  static const std::array<bool, 256> kExtendedKeys = ExtendedKeys();
  FuzzInput input(data, size);
  KeyDecoder decoder;
  size_t units = 0;
  size_t keys = 0;
  const auto take_keys = [&] {
    while (decoder.HasKey()) {
      const BiosKey key = decoder.TakeKey();
      ++keys;
      if (key.character == 0) {
        Expect(kExtendedKeys[key.scan], "an extended key is one the keyboard has");
      } else {
        const BiosKey typed = BiosKeyForCharacter(key.character);
        Expect(key.character == typed.character && key.scan == typed.scan, "a character comes on its own key");
      }
    }
  };
  while (!input.Empty()) {
    const uint8_t byte = input.Byte();
    ++units;
    if (byte < 0x80) {
      decoder.Character(byte);
    } else if (byte < 0xC0) {
      const char32_t high = byte & 0x1F;
      const char32_t middle = input.Byte();
      decoder.Character(high << 16 | middle << 8 | input.Byte());
    } else if (byte < 0xE0) {
      decoder.CursesKey(0x100 + ((byte & 0x1F) << 8 | input.Byte()));
    } else {
      decoder.Finish();
      Expect(!decoder.InSequence(), "the end of the escape delay ends every sequence");
    }
    take_keys();
  }
  decoder.Finish();
  take_keys();
  Expect(!decoder.InSequence(), "the end of the input ends every sequence");
  // A unit gives at most three keys: the two of a sequence it cuts short, then its own.
  Expect(keys <= 3 * units + 2, "no input gives keys out of nothing");
  return 0;
}

}  // namespace pelkova::fuzz
