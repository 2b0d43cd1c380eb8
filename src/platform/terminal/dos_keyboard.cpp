/*
 * Turns BIOS keys into DOS characters; an extended key's scan code is held back for the next read,
 * which returns it before asking the console again.
 */
#include "platform/terminal/dos_keyboard.h"

namespace pelkova {

bool DosKeyboard::CharacterWaiting() { return pending_scan_.has_value() || console_.KeyWaiting(); }

uint8_t DosKeyboard::ReadCharacter() {
  if (pending_scan_) {
    const uint8_t scan = *pending_scan_;
    pending_scan_.reset();
    return scan;
  }
  const BiosKey key = console_.ReadKey();
  if (key.character == 0) pending_scan_ = key.scan;
  return key.character;
}

}  // namespace pelkova
