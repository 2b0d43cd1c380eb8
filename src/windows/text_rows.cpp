/*
 * Masks control characters one for one, then cuts the text into fixed-width rows for a window.
 */
#include "windows/text_rows.h"

#include <algorithm>

namespace pelkova {

std::string PrintableText(std::string_view text) {
  std::string shown(text);
  // Without the cast, bytes from 0x80 would be negative where char is signed and be replaced.
  std::replace_if(
      shown.begin(), shown.end(), [](char c) { return static_cast<uint8_t>(c) < 0x20; }, '?');
  return shown;
}

std::string LiteralRows(std::string_view text, size_t columns) {
  const std::string shown = PrintableText(text);
  std::string rows;
  if (columns == 0) return rows;
  for (size_t at = 0; at < shown.size(); at += columns) rows += "\r\n" + shown.substr(at, columns);
  return rows;
}

}  // namespace pelkova
