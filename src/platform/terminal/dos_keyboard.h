#pragma once
// The DOS character read over the BIOS keyboard: an extended key (character
// 0) comes as two characters, 0 and then its scan code.

#include <cstdint>
#include <optional>

#include "platform/terminal/console.h"

namespace pelkova {

class DosKeyboard {
 public:
  explicit DosKeyboard(Console& console) : console_(console) {}

  // Without blocking: a character can be read at once.
  bool CharacterWaiting();
  // Blocks (the screen is presented first) until a character is there.
  uint8_t ReadCharacter();

 private:
  Console& console_;
  std::optional<uint8_t> pending_scan_;
};

}  // namespace pelkova
