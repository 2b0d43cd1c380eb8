/*
 * Gives the install check and the package check one list to compare with, so a change to what is
 * installed must be made here too.
 */
#pragma once
// Every file `cmake --install` lays out, relative to its prefix.

#include <array>
#include <string_view>

namespace pelkova::testing {

// The size is fixed: one entry too many does not compile, and one too few leaves an empty name
// that matches no file.
inline constexpr std::array<std::string_view, 8> kInstalledFiles = {
    "bin/msgcomp",
    "bin/pelkova",
    "share/bash-completion/completions/msgcomp",
    "share/bash-completion/completions/pelkova",
    "share/doc/pelkova/README.md",
    "share/man/man1/msgcomp.1",
    "share/man/man1/pelkova.1",
    "share/pelkova/PELKOVA.MSG",
};

inline constexpr std::array<std::string_view, 2> kManualPages = {"share/man/man1/pelkova.1",
                                                                 "share/man/man1/msgcomp.1"};

}  // namespace pelkova::testing
