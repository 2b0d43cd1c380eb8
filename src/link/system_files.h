#pragma once
// Reading the files of /sys and /proc: small text files of one value, and
// directories whose entries come and go while they are read (a process
// ends, an adapter is pulled out), so that nothing read there throws.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pelkova {

// The first line of the file, without its line end; empty when there is none.
std::string FirstLine(const std::filesystem::path& path);
// A number such as a USB vendor or product: four hex digits, as sysfs writes them.
std::optional<uint16_t> HexNumber(std::string_view text);
// The directory's entries; none when it cannot be read.
std::vector<std::filesystem::path> Entries(const std::filesystem::path& directory);

}  // namespace pelkova
