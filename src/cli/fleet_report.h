#pragma once
// What a fleet run shows on standard error: on a terminal, one status line
// per port (its unit, step and percent) and a summary line, redrawn in
// place with each unit's end written above them; elsewhere (a pipe, a
// file) a plain line for each change. Quiet, only the units that failed or
// were interrupted: the log holds the rest.

#include <map>
#include <mutex>
#include <ostream>
#include <string>
#include <vector>

#include "cli/fleet_run.h"

namespace pelkova {

class StreamFleetReport final : public FleetReport {
 public:
  StreamFleetReport(std::ostream& err, bool terminal, bool quiet, const std::vector<std::string>& ports);

  void PortState(const std::string& port, const std::string& unit, const std::string& step, int percent) override;
  void Logged(const FleetLogLine& line) override;
  void Summary(int done, int failed, int left) override;

 private:
  struct Status {
    std::string unit;
    std::string step;
    int percent = 0;
  };
  std::string StatusLine(const std::string& port) const;
  // Terminal: the status lines again, over the ones drawn before.
  void Redraw();

  std::mutex mutex_;
  std::ostream& err_;
  bool terminal_;
  bool quiet_;
  std::vector<std::string> ports_;
  std::map<std::string, Status> status_;
  std::string summary_;
  bool drawn_ = false;
};

// The line a unit's end writes.
std::string LoggedText(const FleetLogLine& line);

}  // namespace pelkova
