#pragma once
// The compiler's command line: the arguments joined into one line as DOS
// handed it over, and the source and destination names taken from it.

#include <span>
#include <string>
#include <string_view>

#include "messages/msgcomp/command_line_scanner.h"

namespace pelkova::msgcomp {

inline constexpr size_t kMaxCommandLine = 100;
inline constexpr size_t kMaxFileName = 20;

// Each argument followed by a blank, cut to kMaxCommandLine characters.
std::string JoinArguments(std::span<const std::string_view> arguments);

// Reads the next item as a file name, cut to kMaxFileName characters, with
// "." and the extension added when it has no ".". Without an item the name
// is the default's up to its first "." with the extension. Returns 0, or
// kNoSourceName (no item and no default), kIllegalFileName (an item that is
// no plain word) or kSameFile (the name is the default's, in any case).
int MakeFileName(CommandLineScanner& scanner, std::string_view default_name, std::string_view extension,
                 std::string& name);

}  // namespace pelkova::msgcomp
