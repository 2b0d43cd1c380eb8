#pragma once
// Turns what the terminal sends into the (character, scan code) pairs of the
// PC keyboard. Curses decodes the key sequences its terminfo entry knows; the
// rest (ESC [ n ~, ESC [ [ A..E, ESC [ or ESC O with A-D, H, F, P-S) and the
// Alt prefix are decoded here.

#include <cstdint>
#include <deque>
#include <optional>
#include <string>

#include "platform/terminal/console.h"

namespace pelkova {

// Scan codes of the PC keyboard that the host produces.
inline constexpr uint8_t kScanEscape = 0x01;
inline constexpr uint8_t kScanBackspace = 0x0E;
inline constexpr uint8_t kScanTab = 0x0F;
inline constexpr uint8_t kScanEnter = 0x1C;
inline constexpr uint8_t kScanF1 = 0x3B;   // F1..F10 follow one another
inline constexpr uint8_t kScanF11 = 0x85;  // F11, F12
inline constexpr uint8_t kScanHome = 0x47;
inline constexpr uint8_t kScanUp = 0x48;
inline constexpr uint8_t kScanPageUp = 0x49;
inline constexpr uint8_t kScanLeft = 0x4B;
inline constexpr uint8_t kScanRight = 0x4D;
inline constexpr uint8_t kScanEnd = 0x4F;
inline constexpr uint8_t kScanDown = 0x50;
inline constexpr uint8_t kScanPageDown = 0x51;
inline constexpr uint8_t kScanInsert = 0x52;
inline constexpr uint8_t kScanDelete = 0x53;

// A key that types a character: its code page 437 byte with the scan code of
// the key that gives it on a US keyboard (0 for characters without a key).
// Backspace may come as 8 or 127, Enter as CR or LF.
BiosKey BiosKeyForCharacter(uint8_t character);

// Alt with a letter or digit key: character 0 and the key's scan code.
std::optional<BiosKey> BiosKeyForAlt(uint8_t character);

// A curses KEY_* code; nothing for keys the PC keyboard does not have here.
std::optional<BiosKey> BiosKeyForCursesKey(int key_code);

class KeyDecoder {
 public:
  // One unit of input as curses' get_wch returns it: a character, or a
  // KEY_* code for a sequence curses decoded itself.
  void Character(char32_t character);
  void CursesKey(int key_code);
  // No more input came within the escape delay: a sequence still open ends
  // here (a lone ESC is the Esc key, ESC and a letter Alt and the letter).
  void Finish();
  // Whether input so far is the start of a sequence that more input may end.
  bool InSequence() const { return state_ != State::kIdle; }

  bool HasKey() const { return !keys_.empty(); }
  BiosKey TakeKey();
  void DiscardKeys() { keys_.clear(); }

 private:
  enum class State { kIdle, kEscape, kCsi, kCsiBracket, kSs3 };

  void Emit(BiosKey key) { keys_.push_back(key); }
  void EmitCharacter(char32_t character);
  void AddParameter(char32_t character);
  void EndCsi(char final_byte);
  void EndSs3(char final_byte);
  void Reset();

  State state_ = State::kIdle;
  std::string parameters_;  // the bytes between the introducer and the final byte
  std::deque<BiosKey> keys_;
};

}  // namespace pelkova
