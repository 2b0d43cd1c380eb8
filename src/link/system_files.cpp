/*
 * Small readers that turn failure into an empty result: a file that cannot be opened gives an
 * empty string, unusable digits give nullopt.
 */
#include "link/system_files.h"

#include <charconv>
#include <fstream>

namespace pelkova {

std::string FirstLine(const std::filesystem::path& path) {
  std::ifstream file(path);
  std::string line;
  std::getline(file, line);
  return line;
}

std::optional<uint16_t> HexNumber(std::string_view text) {
  uint16_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, 16);
  // Parsing stops at the first character that is no hex digit, so "1a2b\n" gives 0x1A2B, while
  // "12345" overflows 16 bits and is refused.
  if (error != std::errc{} || end == text.data()) return std::nullopt;
  return value;
}

std::vector<std::filesystem::path> Entries(const std::filesystem::path& directory) {
  std::vector<std::filesystem::path> entries;
  std::error_code error;
  for (std::filesystem::directory_iterator it(directory, error), end; !error && it != end; it.increment(error)) {
    entries.push_back(it->path());
  }
  return entries;
}

}  // namespace pelkova
