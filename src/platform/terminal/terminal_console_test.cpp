#include "platform/terminal/terminal_console.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

namespace pelkova {
namespace {

TEST(CellStyleTest, VgaColoursBecomeAnsiOnes) {
  // black, blue, green, cyan, red, magenta, brown, grey, then the bright ones
  const uint8_t ansi[16] = {0, 4, 2, 6, 1, 5, 3, 7, 8, 12, 10, 14, 9, 13, 11, 15};
  for (uint8_t vga = 0; vga < 16; ++vga) EXPECT_EQ(VgaToAnsiColour(vga), ansi[vga]) << int{vga};
}

TEST(CellStyleTest, ColourAttributes) {
  struct Case {
    uint8_t attribute;
    bool sixteen;
    CellStyle style;
  };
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

// Keeps a unit test from taking over the terminal it may be run from.
class NoTerminalType {
 public:
  NoTerminalType() {
    if (const char* term = std::getenv("TERM")) saved_ = term;
    setenv("TERM", "", 1);
  }
  ~NoTerminalType() {
    if (saved_) {
      setenv("TERM", saved_->c_str(), 1);
    } else {
      unsetenv("TERM");
    }
  }

 private:
  std::optional<std::string> saved_;
};

std::optional<int> ShutdownSignalOfWait(Console& console) {
  try {
    console.Wait(WaitRequest{0, {}});
  } catch (const HostShutdown& shutdown) {
    return shutdown.SignalNumber();
  }
  return std::nullopt;
}

TEST(TerminalConsoleTest, WithoutATerminalTheRunEndsAtTheFirstWait) {
  const NoTerminalType no_terminal;
  TerminalConsole console;
  EXPECT_FALSE(console.Problem().empty());
  EXPECT_EQ(console.VideoMode(), kMonochromeTextMode);
  EXPECT_FALSE(console.KeyWaiting());
  EXPECT_EQ(ShutdownSignalOfWait(console), SIGHUP);
  EXPECT_THROW(console.ReadKey(), HostShutdown);
}

TEST(TerminalConsoleTest, ShutdownSignalEndsTheNextWaitBeforeAnythingElse) {
  const NoTerminalType no_terminal;
  TerminalConsole console;
  raise(SIGCONT);
  raise(SIGTERM);
  EXPECT_EQ(ShutdownSignalOfWait(console), SIGTERM);
  raise(SIGINT);
  EXPECT_EQ(ShutdownSignalOfWait(console), SIGINT);
}

}  // namespace
}  // namespace pelkova
