/*
 * Decodes UTF-8 into one char32_t for each code point, so that a row of a captured screen can be
 * indexed by character and not by byte.
 */
#include "tests/support/screen_capture.h"

namespace pelkova::testing {

std::u32string DecodeUtf8(std::string_view text) {
  std::u32string result;
  for (size_t i = 0; i < text.size();) {
    const auto lead = static_cast<unsigned char>(text[i]);
    const int extra = lead < 0x80 ? 0 : lead < 0xE0 ? 1 : lead < 0xF0 ? 2 : 3;
    // The mask narrows as the sequence grows: E2 94 80 has two further bytes, E2 & 0x0F is 2, and
    // six bits from each make 0x2500.
    char32_t code = extra == 0 ? lead : lead & (0x3F >> extra);
    for (int k = 1; k <= extra && i + k < text.size(); ++k) code = (code << 6) | (text[i + k] & 0x3F);
    result.push_back(code);
    i += extra + 1;
  }
  return result;
}

std::u32string CaptureRow(std::string_view capture, int row) {
  size_t start = 0;
  for (int r = 0; r < row; ++r) {
    start = capture.find('\n', start);
    if (start == std::string_view::npos) return {};
    ++start;
  }
  const size_t end = capture.find('\n', start);
  return DecodeUtf8(capture.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
}

}  // namespace pelkova::testing
