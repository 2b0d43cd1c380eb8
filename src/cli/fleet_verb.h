#pragma once
// pelkova fleet: one template, a table of units and several ports at once.
// Every unit's image is built and checked before any radio is touched; then
// each port programs the radios plugged into it, one unit after another,
// and the log says what became of each.

#include <string>
#include <vector>

#include "cli/verb_host.h"

namespace pelkova {

struct FleetOptions {
  std::string units;          // the units table (CSV)
  std::string template_file;  // a data file or a text form
  std::vector<std::string> ports;
  std::string log;    // empty: beside the units table, named after it
  std::string trace;  // empty: PELKOVA_TRACE
  bool quiet = false;
};

// The log a units table is worked off in unless another is given: UNITS.csv's is UNITS-log.csv.
std::string DefaultFleetLog(const std::string& units);

// The trace file of each port: trace with the port's name (the last part of
// its path, such as ttyUSB0) before the extension, so that ports programming
// at once never mix their lines in one file; ports whose names coincide get
// their place among the ports too. None when trace is empty.
std::vector<std::string> PortTraces(const std::string& trace, const std::vector<std::string>& ports);

int RunFleetVerb(const VerbHost& host, const FleetOptions& options);

}  // namespace pelkova
