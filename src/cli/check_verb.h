#pragma once
// The checks of an image before it goes into a radio, on the command line:
// the same findings F5 lists, for a file, and the findings the program verb
// shows before its question.

#include <span>
#include <string>

#include "channels/image_checks.h"
#include "cli/verb_host.h"

namespace pelkova {

struct CheckOptions {
  std::string file;
  bool strict = false;  // warnings give a negative answer too
  bool json = false;
};
// Done when the image may be programmed; a negative answer when it has
// errors (or, with strict, warnings).
int RunCheck(const VerbHost& host, const CheckOptions& options);

// Each finding on a line: "error: image: ...", "warning: channel 5: ...".
std::string FindingLines(std::span<const Finding> findings, const MessageStore& messages);

}  // namespace pelkova
