#pragma once
// The editing variables that every screen and editor shares: the key that
// ended the last edit, whether Esc was seen, what the last edit changed, and
// the modes that make fields read-only. One record, handed to the modules
// that read or set them.

#include <cstdint>

#include "platform/field_mask.h"
#include "windows/key_codes.h"

namespace pelkova {

struct EditState {
  KeyCode LastKey = 0;
  bool EscapePressed = false;
  bool FieldChanged = false;
  int CurrentField = 0;
  bool EditPass = false;
  bool ScreenValid = true;
  bool BoxOpen = false;
  KeyCode BoxKey = 0;
  FieldMaskBits FieldMask{};
  uint8_t Model = 0;
  bool TemplateMode = false;
  bool EditLocked = false;
};

}  // namespace pelkova
