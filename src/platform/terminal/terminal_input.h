#pragma once
// Reading input: what the terminal has sent, taken from curses without
// waiting and decoded into keys.

#include "platform/terminal/console.h"
#include "platform/terminal/key_decoder.h"

namespace pelkova {

class CursesLibrary;

class TerminalInput {
 public:
  explicit TerminalInput(const CursesLibrary& curses) : curses_(curses) {}

  // Once curses has the terminal: how long the rest of a key sequence may take.
  void Start(int escape_delay_ms) { escape_delay_ms_ = escape_delay_ms; }
  // Takes everything the terminal has sent; true when it was resized meanwhile.
  bool Read();

  bool HasKey() const { return decoder_.HasKey(); }
  BiosKey TakeKey() { return decoder_.TakeKey(); }
  void DiscardKeys() { decoder_.DiscardKeys(); }

 private:
  const CursesLibrary& curses_;
  KeyDecoder decoder_;
  int escape_delay_ms_ = 0;
};

}  // namespace pelkova
