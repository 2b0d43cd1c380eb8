/*
 * Hands the arguments and the standard streams to RunMessageCompiler and returns its exit code,
 * unless the listing cannot be flushed.
 */
#include <iostream>
#include <string_view>
#include <vector>

#include "messages/msgcomp/run_compiler.h"

int main(int argc, char** argv) {
  // Skips the program name; the views point into argv.
  const std::vector<std::string_view> arguments(argv + 1, argv + argc);
  const pelkova::DosFiles files;
  const int exit_code = pelkova::msgcomp::RunMessageCompiler(arguments, files, std::cout, std::cerr);
  if (!std::cout.flush()) {
    std::cerr << "msgcomp: cannot write the listing to standard output\n";
    return pelkova::msgcomp::kExitDiskFailure;
  }
  return exit_code;
}
