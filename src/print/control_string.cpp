/*
 * Turns typed printer strings into raw bytes in one left-to-right pass, copying plain characters
 * and replacing each complete escape with a single byte.
 */
#include "print/control_string.h"

namespace pelkova {
namespace {

constexpr char kEscape = '\\';
constexpr size_t kEscapeLength = 3;  // characters after the backslash

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

std::string DecodeControlString(std::string_view text) {
  std::string bytes;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != kEscape) {
      bytes.push_back(text[i]);
      continue;
    }
    // Tested before the length check, so a pair ending the string still gives its backslash.
    if (i + 1 < text.size() && text[i + 1] == kEscape) {
      bytes.push_back(kEscape);
      ++i;
      continue;
    }
    if (text.size() - i - 1 < kEscapeLength) break;
    const std::string_view escape = text.substr(i + 1, kEscapeLength);
    unsigned value = 0;
    for (const char c : escape) {
      // A non-digit is skipped without shifting the value: 1x2 builds 12.
      if (IsDigit(c)) value = value * 10 + static_cast<unsigned>(c - '0');
    }
    const char last = escape.back();
    bytes.push_back(IsDigit(last) ? static_cast<char>(value % 256) : last);
    i += kEscapeLength;
  }
  return bytes;
}

}  // namespace pelkova
