#pragma once
// Where the program lives. Files that belong beside the program (the message
// file, the configuration) are named by replacing the program's file name,
// or are found where an installed program keeps its data.

#include <string>
#include <string_view>
#include <vector>

namespace pelkova {

inline constexpr std::string_view kProgramFileName = "PELKOVA.EXE";

// The running executable's real path, its file name reported as PELKOVA.EXE
// when the executable is named pelkova (any case, with or without ".exe").
std::string ProgramPath(std::string_view argv0);

// Where the data of an installed program lies, from the program's directory:
// bin/pelkova finds share/pelkova/ beside bin/, whatever the prefix.
inline constexpr std::string_view kInstalledDataFolder = "../share/pelkova/";

// The places of a file that belongs beside the program, in the order they are
// searched: the program path with PELKOVA.EXE replaced by name, then the
// installed data folder. A program file of another name has one place, name
// alone (the current directory).
std::vector<std::string> PlacesBesideProgram(std::string_view program_path, std::string_view name);

}  // namespace pelkova
