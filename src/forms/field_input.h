#pragma once
// The editors every screen builds its fields from: a one-line text field and
// a one-key choice among fixed-width items (choice_input.cpp). Both show the
// field, read keys through the key reader, leave the key that ended them in
// LastKey and report a committed change in FieldChanged; Esc never commits.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "messages/key_reader.h"
#include "windows/edit_state.h"
#include "windows/window_manager.h"

namespace pelkova {

// The characters a text field accepts.
class CharacterSet {
 public:
  constexpr CharacterSet() = default;

  static constexpr CharacterSet Of(std::string_view characters) {
    CharacterSet set;
    for (const char c : characters) set.Add(static_cast<uint8_t>(c));
    return set;
  }
  static constexpr CharacterSet Range(uint8_t first, uint8_t last) {
    CharacterSet set;
    for (int c = first; c <= last; ++c) set.Add(static_cast<uint8_t>(c));
    return set;
  }

  constexpr CharacterSet operator|(const CharacterSet& other) const {
    CharacterSet set;
    for (size_t i = 0; i < bits_.size(); ++i) set.bits_[i] = bits_[i] | other.bits_[i];
    return set;
  }
  constexpr bool Contains(uint8_t c) const { return (bits_[c / 64] >> (c % 64) & 1) != 0; }
  constexpr bool Empty() const { return (bits_[0] | bits_[1] | bits_[2] | bits_[3]) == 0; }
  // Every character of this set is one of other's.
  constexpr bool Within(const CharacterSet& other) const {
    for (size_t i = 0; i < bits_.size(); ++i) {
      if ((bits_[i] & ~other.bits_[i]) != 0) return false;
    }
    return true;
  }

 private:
  constexpr void Add(uint8_t c) { bits_[c / 64] |= uint64_t{1} << (c % 64); }

  std::array<uint64_t, 4> bits_{};
};

inline constexpr CharacterSet kDigits = CharacterSet::Range('0', '9');
// The characters of a number field; only such a field completes a point typed
// first to "0.".
inline constexpr CharacterSet kDigitsAndPoint = kDigits | CharacterSet::Of(".");

// The marker left of a field in template mode.
inline constexpr char kTemplateMarker = '\xAF';

class FieldEditors {
 public:
  FieldEditors(WindowManager& windows, KeyReader& keys, EditState& state);

  // Edits text in width columns at col, row of the current window until
  // Enter, Esc or an extended key. An allowed character typed as the first
  // key replaces the old text, later ones are added; Backspace takes back
  // the last character. In a number field (allowed within kDigitsAndPoint)
  // a text that is only a point becomes "0.". Nothing allowed (also in
  // template mode and under the edit lock): the field only shows its text.
  void FieldInput(int col, int row, int width, const CharacterSet& allowed, std::string& text);

  // Shows item index of items (item_width characters each) and, in the edit
  // pass, handles exactly one key: Right or Space the next item, Left the
  // previous one, both wrapping. The caller calls again while LastKey is no
  // key of its own.
  void ChoiceInput(int col, int row, int item_width, std::string_view items, uint8_t& index);

 private:
  WindowManager& windows_;
  KeyReader& keys_;
  EditState& state_;
};

}  // namespace pelkova
