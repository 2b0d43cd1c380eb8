#include "platform/terminal/key_decoder.h"

#define NCURSES_NOMACROS
#include <curses.h>

#include <array>
#include <string_view>

#include "platform/terminal/cp437.h"

namespace pelkova {
namespace {

constexpr BiosKey Extended(uint8_t scan) { return BiosKey{0, scan}; }

// The rows of the US keyboard, each with the scan code of its first key,
// unshifted and shifted.
struct KeyRow {
  uint8_t first_scan;
  std::string_view keys;
};
constexpr std::array<KeyRow, 9> kKeyRows = {{
    {0x02, "1234567890-="},
    {0x02, "!@#$%^&*()_+"},
    {0x10, "qwertyuiop[]"},
    {0x10, "QWERTYUIOP{}"},
    {0x1E, "asdfghjkl;'`"},
    {0x1E, "ASDFGHJKL:\"~"},
    {0x2B, "\\zxcvbnm,./"},
    {0x2B, "|ZXCVBNM<>?"},
    {0x39, " "},
}};

constexpr std::array<uint8_t, 128> MakeScanTable() {
  std::array<uint8_t, 128> scans{};
  for (const KeyRow& row : kKeyRows) {
    for (size_t i = 0; i < row.keys.size(); ++i) {
      scans[static_cast<uint8_t>(row.keys[i])] = static_cast<uint8_t>(row.first_scan + i);
    }
  }
  // Ctrl with a letter types the letter's control code on the letter's key.
  for (int c = 1; c <= 26; ++c) scans[c] = scans['a' + c - 1];
  scans[0x1C] = scans['\\'];
  scans[0x1D] = scans[']'];
  scans[0x1E] = scans['6'];
  scans[0x1F] = scans['-'];
  return scans;
}
constexpr std::array<uint8_t, 128> kScanOf = MakeScanTable();

// Alt with a key of the digit row has codes of its own, from 78h on.
constexpr uint8_t kScanAlt1 = 0x78;
constexpr std::string_view kAltDigitRow = "1234567890-=";

// ESC [ n ~
struct NumberedKey {
  int number;
  uint8_t scan;
};
constexpr std::array<NumberedKey, 20> kTildeKeys = {{
    {1, kScanHome},     {2, kScanInsert},  {3, kScanDelete},  {4, kScanEnd},     {5, kScanPageUp},
    {6, kScanPageDown}, {7, kScanHome},    {8, kScanEnd},     {11, kScanF1},     {12, kScanF1 + 1},
    {13, kScanF1 + 2},  {14, kScanF1 + 3}, {15, kScanF1 + 4}, {17, kScanF1 + 5}, {18, kScanF1 + 6},
    {19, kScanF1 + 7},  {20, kScanF1 + 8}, {21, kScanF1 + 9}, {23, kScanF11},    {24, kScanF11 + 1},
}};

// ESC [ x and ESC O x
struct LetterKey {
  char final_byte;
  uint8_t scan;
};
constexpr std::array<LetterKey, 10> kLetterKeys = {{
    {'A', kScanUp},
    {'B', kScanDown},
    {'C', kScanRight},
    {'D', kScanLeft},
    {'H', kScanHome},
    {'F', kScanEnd},
    {'P', kScanF1},
    {'Q', kScanF1 + 1},
    {'R', kScanF1 + 2},
    {'S', kScanF1 + 3},
}};

// The numeric keypad in application mode sends ESC O j .. ESC O y.
constexpr char kKeypadFirst = 'j';
constexpr std::string_view kKeypadCharacters = "*+,-./0123456789";

struct CursesKeyEntry {
  int key_code;
  BiosKey key;
};
const std::array<CursesKeyEntry, 17> kCursesKeys = {{
    {KEY_UP, Extended(kScanUp)},
    {KEY_DOWN, Extended(kScanDown)},
    {KEY_LEFT, Extended(kScanLeft)},
    {KEY_RIGHT, Extended(kScanRight)},
    {KEY_HOME, Extended(kScanHome)},
    {KEY_END, Extended(kScanEnd)},
    {KEY_PPAGE, Extended(kScanPageUp)},
    {KEY_NPAGE, Extended(kScanPageDown)},
    {KEY_IC, Extended(kScanInsert)},
    {KEY_DC, Extended(kScanDelete)},
    // The corner keys of the keypad, where terminfo names them so.
    {KEY_A1, Extended(kScanHome)},
    {KEY_A3, Extended(kScanPageUp)},
    {KEY_C1, Extended(kScanEnd)},
    {KEY_C3, Extended(kScanPageDown)},
    {KEY_BTAB, Extended(kScanTab)},
    {KEY_BACKSPACE, BiosKey{8, kScanBackspace}},
    {KEY_ENTER, BiosKey{13, kScanEnter}},
}};

std::optional<BiosKey> LetterKey(char final_byte) {
  for (const auto& entry : kLetterKeys) {
    if (entry.final_byte == final_byte) return Extended(entry.scan);
  }
  return std::nullopt;
}

// The first number and the modifier of "n;m"; -1 where one is absent, and
// nothing where the parameters are not of that form.
struct Parameters {
  int number = -1;
  int modifier = -1;
};
std::optional<Parameters> ParseParameters(std::string_view text) {
  Parameters result;
  int* field = &result.number;
  for (char c : text) {
    if (c == ';') {
      if (field == &result.modifier) return std::nullopt;
      field = &result.modifier;
    } else if (c >= '0' && c <= '9') {
      if (*field < 0) *field = 0;
      if (*field > 999) return std::nullopt;
      *field = *field * 10 + (c - '0');
    } else {
      return std::nullopt;
    }
  }
  return result;
}

// Shift, Ctrl or Alt with a cursor or function key: the PC keyboard gives
// those other codes, which this program does not act on, so they are dropped
// rather than taken for the plain key.
bool Modified(int modifier) { return modifier > 1; }

bool IsFinalByte(char32_t c) { return c >= 0x40 && c <= 0x7E; }
bool IsParameterByte(char32_t c) { return c >= 0x20 && c <= 0x3F; }

}  // namespace

BiosKey BiosKeyForCharacter(uint8_t character) {
  switch (character) {
    case 8:
    case 127: return BiosKey{8, kScanBackspace};
    case 10:
    case 13: return BiosKey{13, kScanEnter};
    case 9: return BiosKey{9, kScanTab};
    case 27: return BiosKey{27, kScanEscape};
    default: break;
  }
  // Ctrl-2 (NUL) reads as an extended key with scan code 3.
  if (character == 0) return Extended(kScanOf['2']);
  return BiosKey{character, character < 128 ? kScanOf[character] : uint8_t{0}};
}

std::optional<BiosKey> BiosKeyForAlt(uint8_t character) {
  if ((character >= 'a' && character <= 'z') || (character >= 'A' && character <= 'Z')) {
    return Extended(kScanOf[character]);
  }
  const size_t digit = kAltDigitRow.find(static_cast<char>(character));
  if (digit != std::string_view::npos) {
    return Extended(static_cast<uint8_t>(kScanAlt1 + digit));
  }
  return std::nullopt;
}

std::optional<BiosKey> BiosKeyForCursesKey(int key_code) {
  if (key_code >= KEY_F(1) && key_code <= KEY_F(10)) {
    return Extended(static_cast<uint8_t>(kScanF1 + key_code - KEY_F(1)));
  }
  if (key_code == KEY_F(11) || key_code == KEY_F(12)) {
    return Extended(static_cast<uint8_t>(kScanF11 + key_code - KEY_F(11)));
  }
  for (const auto& entry : kCursesKeys) {
    if (entry.key_code == key_code) return entry.key;
  }
  return std::nullopt;
}

void KeyDecoder::Character(char32_t character) {
  switch (state_) {
    case State::kIdle:
      if (character == 27) {
        state_ = State::kEscape;
      } else {
        EmitCharacter(character);
      }
      return;
    case State::kEscape:
      if (character == '[') {
        state_ = State::kCsi;
      } else if (character == 'O') {
        state_ = State::kSs3;
      } else if (character == 27) {
        Emit(BiosKeyForCharacter(27));
      } else if (auto alt = character < 128 ? BiosKeyForAlt(static_cast<uint8_t>(character)) : std::nullopt) {
        Emit(*alt);
        Reset();
      } else {
        // ESC and a key that has no Alt code: both keys as they were typed.
        Emit(BiosKeyForCharacter(27));
        Reset();
        EmitCharacter(character);
      }
      return;
    case State::kCsi:
      if (parameters_.empty() && character == '[') {
        state_ = State::kCsiBracket;
      } else if (IsParameterByte(character)) {
        AddParameter(character);
      } else if (IsFinalByte(character)) {
        EndCsi(static_cast<char>(character));
      } else {
        break;
      }
      return;
    case State::kCsiBracket:
      if (IsParameterByte(character) || IsFinalByte(character)) {
        if (character >= 'A' && character <= 'E') Emit(Extended(static_cast<uint8_t>(kScanF1 + character - 'A')));
        Reset();
        return;
      }
      break;
    case State::kSs3:
      if (IsParameterByte(character)) {
        AddParameter(character);
      } else if (IsFinalByte(character)) {
        EndSs3(static_cast<char>(character));
      } else {
        break;
      }
      return;
  }
  // A control character or a non-ASCII one inside a sequence: the sequence
  // was garbled; drop it and take the character as new input.
  Reset();
  Character(character);
}

void KeyDecoder::CursesKey(int key_code) {
  if (InSequence()) Finish();
  if (auto key = BiosKeyForCursesKey(key_code)) Emit(*key);
}

void KeyDecoder::Finish() {
  switch (state_) {
    case State::kIdle: return;
    case State::kEscape: Emit(BiosKeyForCharacter(27)); break;
    case State::kCsi:
      if (parameters_.empty()) {
        Emit(BiosKeyForCharacter(27));
        EmitCharacter('[');
      }
      break;
    case State::kSs3:
      if (parameters_.empty()) Emit(*BiosKeyForAlt('O'));
      break;
    case State::kCsiBracket: break;
  }
  Reset();
}

BiosKey KeyDecoder::TakeKey() {
  const BiosKey key = keys_.front();
  keys_.pop_front();
  return key;
}

void KeyDecoder::EmitCharacter(char32_t character) {
  const auto byte = UnicodeToCp437(character);
  if (!byte) return;
  // A typed glyph of the control range (an arrow, a circle) is text, never
  // the control key whose code it shares: "←" must not act as Esc.
  if (character >= 0x80 && (*byte < 0x20 || *byte == 0x7F)) return;
  Emit(BiosKeyForCharacter(*byte));
}

void KeyDecoder::EndCsi(char final_byte) {
  const auto parameters = ParseParameters(parameters_);
  Reset();
  if (!parameters || Modified(parameters->modifier)) return;
  if (final_byte == '~') {
    for (const auto& entry : kTildeKeys) {
      if (entry.number == parameters->number) Emit(Extended(entry.scan));
    }
    return;
  }
  if (parameters->number > 1) return;
  if (final_byte == 'Z') {
    Emit(Extended(kScanTab));
  } else if (auto key = LetterKey(final_byte)) {
    Emit(*key);
  }
}

void KeyDecoder::EndSs3(char final_byte) {
  const auto parameters = ParseParameters(parameters_);
  Reset();
  // Old terminals put the modifier straight after the O: ESC O 5 P.
  if (!parameters || Modified(parameters->modifier) || Modified(parameters->number)) return;
  if (final_byte == 'M') {
    Emit(BiosKeyForCharacter(13));
  } else if (final_byte == 'X') {
    Emit(BiosKeyForCharacter('='));
  } else if (final_byte >= kKeypadFirst && final_byte < kKeypadFirst + static_cast<int>(kKeypadCharacters.size())) {
    Emit(BiosKeyForCharacter(static_cast<uint8_t>(kKeypadCharacters[final_byte - kKeypadFirst])));
  } else if (auto key = LetterKey(final_byte)) {
    Emit(*key);
  }
}

void KeyDecoder::AddParameter(char32_t character) {
  // No key sequence is this long; what is, is noise and is dropped.
  constexpr size_t kLongestParameters = 16;
  if (parameters_.size() == kLongestParameters) {
    Reset();
  } else {
    parameters_.push_back(static_cast<char>(character));
  }
}

void KeyDecoder::Reset() {
  state_ = State::kIdle;
  parameters_.clear();
}

}  // namespace pelkova
