#pragma once
// Where the program lives. Files that belong beside the program (the message
// file, the configuration) are named by replacing the program's file name.

#include <string>
#include <string_view>

namespace pelkova {

inline constexpr std::string_view kProgramFileName = "PELKOVA.EXE";

// The running executable's real path, its file name reported as PELKOVA.EXE
// when the executable is named pelkova (any case, with or without ".exe").
std::string ProgramPath(std::string_view argv0);

// The program path with PELKOVA.EXE replaced by name, or name alone (the
// current directory) when the program file has another name.
std::string BesideProgram(std::string_view program_path, std::string_view name);

}  // namespace pelkova
