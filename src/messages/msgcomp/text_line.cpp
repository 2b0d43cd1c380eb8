/*
 * Translates one source line into message bytes, character by character, and adds CR LF unless a
 * single backslash occurred anywhere in it. A "%" or "#" opens a bracket; until the same mark
 * closes it, Ordinary collects digits into value_ instead of writing characters, and Mark then
 * checks the value and writes it as a code. Each line gets a fresh TextLineCompiler, so an open
 * bracket does not carry over to the next.
 */
#include "messages/msgcomp/text_line.h"

#include <algorithm>
#include <cstdint>

#include "messages/msgcomp/compiler_errors.h"

namespace pelkova::msgcomp {
namespace {

constexpr uint8_t kHighlight0 = 16;
constexpr uint8_t kHighlight1 = 17;
constexpr uint8_t kMarker = 29;
constexpr uint8_t kIndexCode = 30;
constexpr uint8_t kControlPrefix = 0;
// Far above any valid value, so an overlong number is still "too large".
constexpr uint32_t kValueCeiling = 60000;

struct Bracket {
  char mark;
  int no_digit_error;
  uint32_t highest;
  int too_large_error;
};
constexpr Bracket kIndex{'%', kNoHypertextIndex, 2047, kHypertextIndexTooLarge};
constexpr Bracket kControl{'#', kNoControlCharacter, 255, kControlCharacterTooLarge};

bool IsSpecial(char c) { return c == '%' || c == '#' || c == '^' || c == '~' || c == '|' || c == '\\'; }

// Control characters that would read as the codes of this format.
bool NeedsPrefix(uint32_t value) { return value == 16 || value == 17 || value == 20 || value == 29 || value == 30; }

class TextLineCompiler {
 public:
  explicit TextLineCompiler(MessageBuffer& message) : message_(message) {}

  int Compile(std::string_view line) {
    bool line_end = true;
    for (size_t i = 0; i < line.size(); ++i) {
      const char c = line[i];
      const char next = i + 1 < line.size() ? line[i + 1] : '\0';
      int error = kNoError;
      // Doubled marks are taken first, even inside a bracket: in "#16##17#" the pair in the middle
      // goes to Ordinary as a character that is no digit, and the line ends with kWrongDigit.
      if (next == c && IsSpecial(c)) {
        error = Ordinary(c);
        ++i;
      } else {
        switch (c) {
          case kIndex.mark: error = Mark(kIndex); break;
          case kControl.mark: error = Mark(kControl); break;
          case '^': error = Add({kHighlight0}); break;
          case '~': error = Add({kHighlight1}); break;
          case '|': error = Add({kMarker}); break;
          case '\\': line_end = false; break;
          default: error = Ordinary(c); break;
        }
      }
      if (error != kNoError) return error;
    }
    // A bracket still open at the end of the line is dropped unreported.
    return line_end ? Add({13, 10}) : kNoError;
  }

 private:
  int Add(std::initializer_list<uint8_t> bytes) { return message_.Add(bytes) ? kNoError : kMessageTooLong; }

  // Opens a bracket or closes the open one. "%2047%" gives 30, 7, 255, because 2047 is 7 * 256 +
  // 255; "#65#" gives the single byte 65, and "#16#" the pair 0, 16.
  int Mark(const Bracket& bracket) {
    if (open_ == nullptr) {
      open_ = &bracket;
      value_ = 0;
      digits_ = false;
      return kNoError;
    }
    if (open_ != &bracket) return kSymbolsMixedUp;
    open_ = nullptr;
    if (!digits_) return bracket.no_digit_error;
    if (value_ > bracket.highest) return bracket.too_large_error;
    const auto low = static_cast<uint8_t>(value_ & 0xFF);
    if (&bracket == &kIndex) return Add({kIndexCode, static_cast<uint8_t>(value_ >> 8), low});
    return NeedsPrefix(value_) ? Add({kControlPrefix, low}) : Add({low});
  }

  int Ordinary(char c) {
    if (open_ == nullptr) return Add({static_cast<uint8_t>(c)});
    if (c < '0' || c > '9') return kWrongDigit;
    // Clamping after each digit keeps the product within 32 bits: it is at most 60000 * 10 + 9
    // before the next clamp.
    value_ = std::min(value_ * 10 + static_cast<uint32_t>(c - '0'), kValueCeiling);
    digits_ = true;
    return kNoError;
  }

  MessageBuffer& message_;
  const Bracket* open_ = nullptr;
  uint32_t value_ = 0;
  bool digits_ = false;
};

}  // namespace

int CompileTextLine(std::string_view line, MessageBuffer& message) { return TextLineCompiler(message).Compile(line); }

}  // namespace pelkova::msgcomp
