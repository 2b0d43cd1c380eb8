#pragma once
// The whole compiler run behind main(): the names from the command line,
// the source read through the DOS file layer, the message file written, and
// the listing and error report on out. A failing disk read or write ends the
// run at once with a report on err. "--help" or "-h" as the first argument
// asks for the usage instead.

#include <iosfwd>
#include <span>
#include <string_view>

#include "platform/files/dos_files.h"

namespace pelkova::msgcomp {

inline constexpr int kExitSuccess = 0;
inline constexpr int kExitReportedError = 1;
inline constexpr int kExitDiskFailure = 2;

// The arguments as the program got them, without the program's name.
int RunMessageCompiler(std::span<const std::string_view> arguments, const DosFiles& files, std::ostream& out,
                       std::ostream& err);

}  // namespace pelkova::msgcomp
