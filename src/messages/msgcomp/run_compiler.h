#pragma once
// The whole compiler run behind main(): the names from the command line,
// the source read through the DOS file layer, the message file written, and
// the listing and error report on out. A failing disk read or write ends the
// run at once with a report on err.

#include <iosfwd>
#include <string_view>

#include "platform/files/dos_files.h"

namespace pelkova::msgcomp {

inline constexpr int kExitSuccess = 0;
inline constexpr int kExitReportedError = 1;
inline constexpr int kExitDiskFailure = 2;

int RunMessageCompiler(std::string_view command_line, const DosFiles& files, std::ostream& out, std::ostream& err);

}  // namespace pelkova::msgcomp
