/*
 * Turns a text-mode attribute byte into the colours and flags of a CellStyle, with one set of
 * rules for colour and another for monochrome.
 */
#include "platform/terminal/cell_style.h"

namespace pelkova {
namespace {

// VGA colours 0-7 in bits 0-2: only bits 0 and 2 trade places.
uint8_t SwapRedAndBlue(uint8_t colour) {
  // 6 (binary 110) keeps bit 1 and moves bit 2 down to bit 0, giving 3. The mask 0x0A also lets
  // the intensity bit through.
  return static_cast<uint8_t>((colour & 0x0A) | ((colour & 0x01) << 2) | ((colour & 0x04) >> 2));
}

}  // namespace

uint8_t VgaToAnsiColour(uint8_t vga_colour) { return SwapRedAndBlue(vga_colour & 0x0F); }

CellStyle ColourCellStyle(uint8_t attribute, bool sixteen_colours) {
  CellStyle style;
  const uint8_t foreground = VgaToAnsiColour(attribute & 0x0F);
  // Three bits only, since bit 7 is the blink flag.
  style.background = VgaToAnsiColour((attribute >> 4) & 0x07);
  style.blink = (attribute & 0x80) != 0;
  if (sixteen_colours) {
    style.foreground = foreground;
  } else {
    style.foreground = foreground & 0x07;
    style.bold = (foreground & 0x08) != 0;
  }
  return style;
}

CellStyle MonochromeCellStyle(uint8_t attribute) {
  CellStyle style;
  const int foreground = attribute & 0x07;
  const int background = (attribute >> 4) & 0x07;
  // Tested before the flags are set, so 0x08 and 0x88 come out neither bold nor blinking.
  if (foreground == 0 && background == 0) {
    style.invisible = true;
    return style;
  }
  style.reverse = background == 7;
  style.underline = foreground == 1;
  style.bold = (attribute & 0x08) != 0;
  style.blink = (attribute & 0x80) != 0;
  return style;
}

}  // namespace pelkova
