/*
 * Breaks the command line into items with a small state machine. Next classifies the character at
 * position_, looks up an action by state and character class, and lets Act apply it to a Scan that
 * lives for one call. An action that does not take its character leaves position_ alone, so the
 * same character is seen again in the new state or by the next call. Commas, quotes and signs are
 * handled in Next itself, outside the table.
 */
#include "messages/msgcomp/command_line_scanner.h"

#include <array>

#include "platform/files/dos_path.h"

namespace pelkova::msgcomp {
namespace {

// The order is the row order of kTransitions, which Next indexes with the state's value.
enum class State { kStart, kOption, kOptionName, kAfterName, kSign, kNumber, kWord };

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
  // Unquoted letters arrive upper-cased, so A to F is enough here; a quoted lower-case f counts as
  // a bad digit.
  if (c >= '0' && c <= '9') return c - '0';
  if (base == 16 && c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// What one call has gathered so far.
struct Scan {
  ScannedItem item;
  State state = State::kStart;
  bool negative = false;
  bool number_started = false;
  uint32_t base = 10;
  uint32_t value = 0;
  bool ended = false;
};

// Flags add up instead of replacing each other, so one item can be an option with a name and a
// value: "/ABC DEF" ends with kOption, kOptionName and kWord.
void Enter(Scan& scan, State state, uint8_t flag) {
  scan.item.flags |= flag;
  scan.state = state;
}

// A sign is an item of its own unless a digit follows it.
void EndSign(char sign, bool digit_follows, Scan& scan) {
  scan.negative = sign == '-';
  if (digit_follows) {
    Enter(scan, State::kNumber, ScannedItem::kNumber);
  } else {
    scan.item.flags |= ScannedItem::kLoneSign;
    scan.ended = true;
  }
}

// A "$" before the first digit makes the number hexadecimal.
void TakeDigit(char c, Scan& scan) {
  // A bad character is flagged and passed over while later digits still count, so "5-3" gives 53
  // with kBadDigit. number_started is set on every path, which makes "$" a prefix only as the very
  // first character.
  if (!scan.number_started && c == '$') {
    scan.base = 16;
  } else if (const int digit = DigitValue(c, scan.base); digit < 0) {
    scan.item.flags |= ScannedItem::kBadDigit;
  } else {
    scan.value = scan.value * scan.base + static_cast<uint32_t>(digit);
  }
  scan.number_started = true;
}

// True when the action takes c.
bool Act(Action action, char c, Scan& scan) {
  // Each action that returns false either changes the state or ends the scan, and this keeps the
  // loop in Next from standing still on one character.
  switch (action) {
    case Action::kSkip: return true;
    case Action::kEnd: scan.ended = true; return false;
    case Action::kEnterOption: Enter(scan, State::kOption, ScannedItem::kOption); return true;
    case Action::kEnterOptionName: Enter(scan, State::kOptionName, ScannedItem::kOptionName); return false;
    case Action::kEnterAfterName: Enter(scan, State::kAfterName, 0); return true;
    case Action::kEnterSign: Enter(scan, State::kSign, 0); return false;
    case Action::kEnterNumber: Enter(scan, State::kNumber, ScannedItem::kNumber); return false;
    case Action::kEnterWord: Enter(scan, State::kWord, ScannedItem::kWord); return false;
    case Action::kAppendOptionName: scan.item.option_name += c; return true;
    case Action::kNumberDigit: TakeDigit(c, scan); return true;
    case Action::kAppendWord: scan.item.word += c; return true;
  }
  return false;
}

}  // namespace

CommandLineScanner::CharClass CommandLineScanner::Classify(size_t at) const {
  const char c = line_[at];
  if (c == '/') return CharClass::kOptionMark;
  // At the start of the line or after a blank, "-" opens an option, so "-5" is an option with the
  // number 5; in "/X-5" it is a sign and the number is -5.
  if (c == '-') return at == 0 || line_[at - 1] == ' ' ? CharClass::kOptionMark : CharClass::kSign;
  if (c == ' ') return CharClass::kBlank;
  if (c == '+') return CharClass::kSign;
  // "$" counts as a digit so that it can start a number and can follow a sign, as in "+$1F".
  if ((c >= '0' && c <= '9') || c == '$') return CharClass::kDigit;
  if (c == ',') return CharClass::kComma;
  return CharClass::kOther;
}

bool CommandLineScanner::IsDigitAt(size_t at) const { return at < line_.size() && Classify(at) == CharClass::kDigit; }

ScannedItem CommandLineScanner::Next() {
  Scan scan;
  while (!scan.ended && position_ < line_.size()) {
    const char raw = line_[position_];
    if (raw == '"' || raw == '\'') {
      // Both quote marks flip the same flag, so either one closes a stretch the other opened. The
      // mark itself is dropped and does not end the item.
      quoted_ = !quoted_;
      ++position_;
      continue;
    }
    const CharClass char_class = quoted_ ? CharClass::kOther : Classify(position_);
    const char c = quoted_ ? raw : DosUpper(raw);
    // Has to come before the table lookup, because kComma has no column there.
    if (char_class == CharClass::kComma) {
      scan.item.flags |= ScannedItem::kComma;
      ++position_;
      break;
    }
    // A sign needs a look at the next character, which the table cannot express; its row there is
    // empty. The position moves past the sign first, so IsDigitAt examines what follows.
    if (scan.state == State::kSign) {
      ++position_;
      EndSign(c, IsDigitAt(position_), scan);
    } else if (Act(kTransitions[static_cast<size_t>(scan.state)][static_cast<size_t>(char_class)], c, scan)) {
      ++position_;
    }
  }
  // Negating as unsigned wraps instead of overflowing, whatever value was gathered.
  scan.item.number = static_cast<int32_t>(scan.negative ? 0u - scan.value : scan.value);
  return scan.item;
}

}  // namespace pelkova::msgcomp
