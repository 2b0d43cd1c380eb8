/*
 * Shows the progress of a fleet on a stream, as a block of status lines redrawn in place on a
 * terminal and as plain lines elsewhere. PortState, Logged and Summary each take the mutex, change
 * what is shown and write it, so that calls from several threads do not mix their lines. Redraw
 * and StatusLine take no lock and count on the caller's.
 */
#include "cli/fleet_report.h"

namespace pelkova {
namespace {

constexpr const char* kLineUp = "\x1b[A";
constexpr const char* kClearLine = "\r\x1b[K";

}  // namespace

std::string LoggedText(const FleetLogLine& line) {
  std::string text = line.port + ": " + line.unit + ": " + line.outcome;
  if (!line.backup.empty()) text += " (backup " + line.backup + ")";
  return text;
}

// Quiet also turns the terminal mode off, so the failures still reported come out as plain lines.
StreamFleetReport::StreamFleetReport(std::ostream& err, bool terminal, bool quiet,
                                     const std::vector<std::string>& ports)
    : err_(err), terminal_(terminal && !quiet), quiet_(quiet), ports_(ports) {}

std::string StreamFleetReport::StatusLine(const std::string& port) const {
  const auto it = status_.find(port);
  if (it == status_.end()) return port + ": starting";
  const Status& status = it->second;
  if (status.unit.empty()) return port + ": " + status.step;
  return port + ": " + status.unit + ": " + status.step + " " + std::to_string(status.percent) + "%";
}

// The block is one line per port and the summary: with 3 ports the cursor goes up 4 lines, hence
// the <= in the loop. The first drawing has nothing above it to go back to.
void StreamFleetReport::Redraw() {
  if (drawn_) {
    for (size_t i = 0; i <= ports_.size(); ++i) err_ << kLineUp;
  }
  for (const std::string& port : ports_) err_ << kClearLine << StatusLine(port) << '\n';
  err_ << kClearLine << summary_ << '\n';
  err_.flush();
  drawn_ = true;
}

void StreamFleetReport::PortState(const std::string& port, const std::string& unit, const std::string& step,
                                  int percent) {
  if (quiet_) return;
  const std::lock_guard lock(mutex_);
  Status& status = status_[port];
  const bool changed = status.unit != unit || status.step != step;
  if (!changed && status.percent == percent) return;
  status = {unit, step, percent};
  if (terminal_) return Redraw();
  // A plain line for each step, not for each percent.
  if (changed) err_ << StatusLine(port) << '\n';
}

void StreamFleetReport::Logged(const FleetLogLine& line) {
  // Failures and interruptions are written even when quiet.
  if (quiet_ && !line.outcome.starts_with(kFailedPrefix) && line.outcome != kInterrupted) return;
  const std::lock_guard lock(mutex_);
  if (terminal_ && drawn_) {
    // The unit's line takes the place of the first status line; the status lines follow below it.
    for (size_t i = 0; i <= ports_.size(); ++i) err_ << kLineUp;
    err_ << kClearLine << LoggedText(line) << '\n';
    // The cursor already stands below the new line, so Redraw must not move up again; the block
    // ends one line lower than before.
    drawn_ = false;
    return Redraw();
  }
  err_ << LoggedText(line) << '\n';
}

void StreamFleetReport::Summary(int done, int failed, int left) {
  if (quiet_) return;
  const std::lock_guard lock(mutex_);
  summary_ = "done " + std::to_string(done) + ", failed " + std::to_string(failed) + ", left " + std::to_string(left);
  if (terminal_) return Redraw();
  err_ << summary_ << '\n';
}

}  // namespace pelkova
