#pragma once
// Splits the joined command line into items, one per call: words, options
// ("/NAME", or "-NAME" after a blank), decimal or "$"-hexadecimal numbers
// with an optional sign. Quoted stretches are taken literally; everything
// else is upper-cased.

#include <cstdint>
#include <string>
#include <string_view>

namespace pelkova::msgcomp {

struct ScannedItem {
  static constexpr uint8_t kWord = 2;
  static constexpr uint8_t kComma = 4;
  static constexpr uint8_t kNumber = 8;
  static constexpr uint8_t kLoneSign = 16;  // a sign not followed by a digit
  static constexpr uint8_t kOptionName = 32;
  static constexpr uint8_t kOption = 64;
  static constexpr uint8_t kBadDigit = 128;

  uint8_t flags = 0;  // 0: nothing left on the line
  std::string word;
  std::string option_name;
  int32_t number = 0;
};

class CommandLineScanner {
 public:
  explicit CommandLineScanner(std::string_view line) : line_(line) {}

  // The next item, starting where the previous call stopped.
  ScannedItem Next();

 private:
  // The first five index the transition table; a comma ends every state.
  enum class CharClass { kOptionMark, kBlank, kSign, kDigit, kOther, kComma };

  CharClass Classify(size_t at) const;
  bool IsDigitAt(size_t at) const;

  std::string_view line_;
  size_t position_ = 0;
  bool quoted_ = false;
};

}  // namespace pelkova::msgcomp
