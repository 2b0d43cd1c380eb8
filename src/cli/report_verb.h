#pragma once
// pelkova report: the channel report of a data file as F8 prints it.

#include <string>

#include "cli/verb_host.h"

namespace pelkova {

struct ReportOptions {
  std::string file;
  std::string output;  // empty: standard output
  // Without the printer strings of the configuration and without form
  // feeds: for a screen or a text file.
  bool plain = false;
};

int RunReport(const VerbHost& host, const ReportOptions& options);

}  // namespace pelkova
