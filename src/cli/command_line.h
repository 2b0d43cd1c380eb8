#pragma once
// pelkova VERB ...: the command line beside the full-screen program. It
// reads the arguments, runs the verb they name and gives the exit status.

#include <string>
#include <vector>

#include "cli/verb_host.h"

namespace pelkova {

// No argument, or a first one that begins with "/" (the control option),
// starts the full-screen program; anything else is for the command line.
bool StartsFullScreen(const std::vector<std::string>& arguments);

int RunCommandLine(const std::vector<std::string>& arguments, const VerbHost& host);

}  // namespace pelkova
