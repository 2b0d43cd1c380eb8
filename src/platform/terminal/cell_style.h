#pragma once
// How one attribute byte looks on the terminal, apart from curses so that
// the rules can be checked without a terminal. Colours are ANSI numbers.

#include <cstdint>

namespace pelkova {

struct CellStyle {
  int foreground = 7;
  int background = 0;
  bool bold = false;
  bool blink = false;
  bool reverse = false;
  bool underline = false;
  bool invisible = false;

  bool operator==(const CellStyle&) const = default;
};

// VGA numbers blue as 1 and red as 4, ANSI the other way round; intensity
// (bit 3) stays where it is.
uint8_t VgaToAnsiColour(uint8_t vga_colour);
// Bright foregrounds are the colours 8-15 where the terminal has sixteen,
// else bold. Bit 7 blinks.
CellStyle ColourCellStyle(uint8_t attribute, bool sixteen_colours);
// The monochrome adapter: background 7 reverse, intensity bold, foreground 1
// underlined, foreground 0 on background 0 invisible, bit 7 blinks.
CellStyle MonochromeCellStyle(uint8_t attribute);

}  // namespace pelkova
