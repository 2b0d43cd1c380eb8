/*
 * Runs tables of attribute bytes through the three conversions and compares whole CellStyle
 * values, so a flag that a row does not name must come out at its default.
 */
#include "platform/terminal/cell_style.h"

#include <gtest/gtest.h>

namespace pelkova {
namespace {

TEST(CellStyleTest, VgaColoursBecomeAnsiOnes) {
  // black, blue, green, cyan, red, magenta, brown, grey, then the bright ones
  const uint8_t ansi[16] = {0, 4, 2, 6, 1, 5, 3, 7, 8, 12, 10, 14, 9, 13, 11, 15};
  // The table is its own inverse: 3 gives 6 and 6 gives 3.
  for (uint8_t vga = 0; vga < 16; ++vga) EXPECT_EQ(VgaToAnsiColour(vga), ansi[vga]) << int{vga};
}

TEST(CellStyleTest, ColourAttributes) {
  struct Case {
    uint8_t attribute;
    bool sixteen;
    CellStyle style;
  };
  // 0x4E has background 4, which becomes 1, and foreground 14, which becomes 11; without sixteen
  // colours, 11 splits into 3 and bold. In 0xF1 the top bit is blink, so the background is 7 and
  // not 15.
  const Case cases[] = {
      {0x07, true, {.foreground = 7, .background = 0}},
      {0x1F, true, {.foreground = 15, .background = 4}},
      {0x1F, false, {.foreground = 7, .background = 4, .bold = true}},
      {0x4E, true, {.foreground = 11, .background = 1}},
      {0x4E, false, {.foreground = 3, .background = 1, .bold = true}},
      {0x0C, false, {.foreground = 1, .background = 0, .bold = true}},
      {0x70, true, {.foreground = 0, .background = 7}},
      {0x8A, true, {.foreground = 10, .background = 0, .blink = true}},
      {0xF1, false, {.foreground = 4, .background = 7, .blink = true}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ColourCellStyle(c.attribute, c.sixteen), c.style) << std::hex << int{c.attribute} << " " << c.sixteen;
  }
}

TEST(CellStyleTest, MonochromeAttributes) {
  struct Case {
    uint8_t attribute;
    CellStyle style;
  };
  // The colours stay at their defaults in each row, as this conversion sets flags only. 0x08 and
  // 0x88 show that intensity and blink do not make an invisible cell visible.
  const Case cases[] = {
      {0x07, {}},
      {0x02, {}},
      {0x0A, {.bold = true}},
      {0x0F, {.bold = true}},
      {0x70, {.reverse = true}},
      {0x78, {.bold = true, .reverse = true}},
      {0x01, {.underline = true}},
      {0x09, {.bold = true, .underline = true}},
      {0x87, {.blink = true}},
      {0x00, {.invisible = true}},
      {0x08, {.invisible = true}},
      {0x88, {.invisible = true}},
  };
  for (const Case& c : cases) EXPECT_EQ(MonochromeCellStyle(c.attribute), c.style) << std::hex << int{c.attribute};
}

}  // namespace
}  // namespace pelkova
