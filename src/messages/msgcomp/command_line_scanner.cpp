#include "messages/msgcomp/command_line_scanner.h"

#include <array>

#include "platform/files/dos_path.h"

namespace pelkova::msgcomp {
namespace {

// The kEnter actions that do not take the character hand it to the new
// state; kEnd leaves it for the next call.
enum class Action {
  kSkip,
  kEnd,
  kEnterOption,
  kEnterOptionName,
  kEnterAfterName,
  kEnterSign,
  kEnterNumber,
  kEnterWord,
  kAppendOptionName,
  kNumberDigit,
  kAppendWord,
};

// Rows: start, option, option name, after-name, (sign: by hand), number, word.
// Columns: option mark, blank, sign, digit, other.
constexpr std::array<std::array<Action, 5>, 7> kTransitions = {{
    {Action::kEnterOption, Action::kSkip, Action::kEnterSign, Action::kEnterNumber, Action::kEnterWord},
    {Action::kEnd, Action::kEnterOptionName, Action::kEnterSign, Action::kEnterNumber, Action::kEnterOptionName},
    {Action::kEnd, Action::kEnterAfterName, Action::kEnterSign, Action::kEnterNumber, Action::kAppendOptionName},
    {Action::kEnd, Action::kSkip, Action::kEnterSign, Action::kEnterNumber, Action::kEnterWord},
    {},
    {Action::kEnd, Action::kEnd, Action::kNumberDigit, Action::kNumberDigit, Action::kNumberDigit},
    {Action::kEnd, Action::kEnd, Action::kAppendWord, Action::kAppendWord, Action::kAppendWord},
}};

// -1 when c is no digit of the base.
int DigitValue(char c, uint32_t base) {
  if (c >= '0' && c <= '9') return c - '0';
  if (base == 16 && c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

CommandLineScanner::CharClass CommandLineScanner::Classify(size_t at) const {
  const char c = line_[at];
  if (c == '/') return CharClass::kOptionMark;
  if (c == '-') return at == 0 || line_[at - 1] == ' ' ? CharClass::kOptionMark : CharClass::kSign;
  if (c == ' ') return CharClass::kBlank;
  if (c == '+') return CharClass::kSign;
  if ((c >= '0' && c <= '9') || c == '$') return CharClass::kDigit;
  if (c == ',') return CharClass::kComma;
  return CharClass::kOther;
}

bool CommandLineScanner::IsDigitAt(size_t at) const {
  return at < line_.size() && Classify(at) == CharClass::kDigit;
}

ScannedItem CommandLineScanner::Next() {
  ScannedItem item;
  State state = State::kStart;
  bool negative = false;
  bool number_started = false;
  uint32_t base = 10;
  uint32_t value = 0;
  bool ended = false;
  while (!ended && position_ < line_.size()) {
    const char raw = line_[position_];
    if (raw == '"' || raw == '\'') {
      quoted_ = !quoted_;
      ++position_;
      continue;
    }
    const CharClass char_class = quoted_ ? CharClass::kOther : Classify(position_);
    const char c = quoted_ ? raw : DosUpper(raw);
    if (char_class == CharClass::kComma) {
      item.flags |= ScannedItem::kComma;
      ++position_;
      break;
    }
    if (state == State::kSign) {
      negative = c == '-';
      ++position_;
      if (IsDigitAt(position_)) {
        state = State::kNumber;
        item.flags |= ScannedItem::kNumber;
      } else {
        item.flags |= ScannedItem::kLoneSign;
        ended = true;
      }
      continue;
    }
    switch (kTransitions[static_cast<size_t>(state)][static_cast<size_t>(char_class)]) {
      case Action::kSkip:
        ++position_;
        break;
      case Action::kEnd:
        ended = true;
        break;
      case Action::kEnterOption:
        item.flags |= ScannedItem::kOption;
        state = State::kOption;
        ++position_;
        break;
      case Action::kEnterOptionName:
        item.flags |= ScannedItem::kOptionName;
        state = State::kOptionName;
        break;
      case Action::kEnterAfterName:
        state = State::kAfterName;
        ++position_;
        break;
      case Action::kEnterSign:
        state = State::kSign;
        break;
      case Action::kEnterNumber:
        item.flags |= ScannedItem::kNumber;
        state = State::kNumber;
        break;
      case Action::kEnterWord:
        item.flags |= ScannedItem::kWord;
        state = State::kWord;
        break;
      case Action::kAppendOptionName:
        item.option_name += c;
        ++position_;
        break;
      case Action::kNumberDigit: {
        ++position_;
        if (!number_started && c == '$') {
          base = 16;
        } else if (const int digit = DigitValue(c, base); digit < 0) {
          item.flags |= ScannedItem::kBadDigit;
        } else {
          value = value * base + static_cast<uint32_t>(digit);
        }
        number_started = true;
        break;
      }
      case Action::kAppendWord:
        item.word += c;
        ++position_;
        break;
    }
  }
  item.number = static_cast<int32_t>(negative ? 0u - value : value);
  return item;
}

}  // namespace pelkova::msgcomp
