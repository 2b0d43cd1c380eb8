/*
 * Copies the program and its message file into a temporary directory, then leaves rights on the
 * program to its owner alone.
 */
#include "tests/support/program_copy.h"

#include <filesystem>

namespace pelkova::testing {

namespace fs = std::filesystem;

ProgramCopy::ProgramCopy(const std::string& bin_directory) {
  for (const char* name : {"pelkova", "PELKOVA.MSG"}) {
    fs::copy_file(fs::path(bin_directory) / name, directory_.Path() / name);
  }
  fs::permissions(Program(), fs::perms::owner_all);
}

}  // namespace pelkova::testing
