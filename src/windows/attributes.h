#pragma once
// The attribute set of the screen toolkit. Attributes are handled as words
// with the attribute in the high byte, so a cell is an attribute word plus a
// character code.

#include <cstdint>

namespace pelkova {

struct AttributeSet {
  uint16_t title;
  uint16_t frame;
  uint16_t normal;
  uint16_t highlight;
  uint16_t bright;
  uint16_t top_line;
};

inline constexpr AttributeSet kColourAttributes{0x7000, 0x0C00, 0x0200, 0x2000, 0x0A00, 0x7000};
inline constexpr AttributeSet kMonochromeAttributes{0x7000, 0x0700, 0x0200, 0x7000, 0x0A00, 0x7000};

inline constexpr uint16_t kBlankCell = 0x0720;

inline constexpr uint16_t Cell(uint16_t attribute_word, uint8_t character) {
  return static_cast<uint16_t>(attribute_word | character);
}

}  // namespace pelkova
