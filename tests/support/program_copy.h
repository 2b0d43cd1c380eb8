#pragma once
// The program and its message file copied into a folder of their own, so
// that a run finds no PELKOVA.CFG beside the program that an earlier run
// may have left in the build: what it reads and writes is then only what
// lies in its working directory.

#include <string>

#include "tests/support/temp_directory.h"

namespace pelkova::testing {

class ProgramCopy {
 public:
  // bin_directory holds pelkova and PELKOVA.MSG.
  explicit ProgramCopy(const std::string& bin_directory);

  std::string Program() const { return directory_.Join("pelkova"); }

 private:
  TempDirectory directory_;
};

}  // namespace pelkova::testing
