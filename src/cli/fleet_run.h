#pragma once
// A fleet run: one worker thread per port, each waiting for a radio,
// claiming the next unit not yet done in the log, programming it, and
// waiting for the radio to go before it takes another, so that no radio is
// programmed twice by accident. The workers share only the log (under its
// lock), the stop request and the report; each port's link is its own.

#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "cli/fleet_log.h"
#include "cli/fleet_plan.h"
#include "cli/fleet_radio.h"
#include "platform/clock.h"
#include "platform/files/locked_file.h"

namespace pelkova {

// Ctrl-C: the first stops the taking of new units and lets running
// transfers finish; the second abandons them.
class FleetStop {
 public:
  void Request();
  bool Stopping() const;
  bool Abandoning() const;
  // Sleeps for the time given, or until a request comes.
  void Sleep(std::chrono::nanoseconds time) const;

 private:
  mutable std::mutex mutex_;
  mutable std::condition_variable changed_;
  int requests_ = 0;
};

// Thrown out of a program run that a second request abandons.
struct FleetAbandoned {};

// What a run tells the user: each port's state and each unit's end.
class FleetReport {
 public:
  virtual ~FleetReport() = default;
  // unit: empty while the port waits.
  virtual void PortState(const std::string& port, const std::string& unit, const std::string& step, int percent) = 0;
  virtual void Logged(const FleetLogLine& line) = 0;
  virtual void Summary(int done, int failed, int left) = 0;
};

// The next unit of the plan that is not verified and that no running
// process holds a claim on; alive tells whether a process still runs.
std::optional<size_t> NextUnit(const std::vector<FleetUnit>& units, const FleetLogState& state,
                               const std::function<bool(int process)>& alive);
bool AllVerified(const std::vector<FleetUnit>& units, const FleetLogState& state);

// The plan and the log it is worked off in.
class FleetBook {
 public:
  FleetBook(const std::vector<FleetUnit>& units, LockedFile& log, int process, std::function<bool(int)> alive,
            const Clock& clock);

  // Claims the next free unit with a line of its own; nullptr when none is free.
  const FleetUnit* Claim(const std::string& port, const std::string& identification);
  void Record(FleetLogLine line);
  // From the log: the units verified by any process, and whether that is all of them.
  int Verified();
  bool Complete() { return Verified() == static_cast<int>(units_.size()); }
  int Failed() const;
  int Units() const { return static_cast<int>(units_.size()); }
  std::string Now() const { return LogTime(clock_.Now()); }

 private:
  FleetLogState Read(const std::string& text) const;

  const std::vector<FleetUnit>& units_;
  LockedFile& log_;
  int process_;
  std::function<bool(int)> alive_;
  const Clock& clock_;
  mutable std::mutex mutex_;
  int failed_ = 0;
};

// A log that cannot be read or written ends the run.
class FleetLogFailure : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct FleetPort {
  std::string name;
  std::unique_ptr<FleetRadio> radio;
};

struct FleetTiming {
  // Between two identification requests while a port waits for a radio to come or to go.
  std::chrono::nanoseconds poll = std::chrono::milliseconds(500);
  // While the port is not there. Looking for it sends nothing and costs an
  // open that fails, so it is looked for often and a radio plugged in is
  // taken at once; the log is read again only once a poll's time has passed.
  std::chrono::nanoseconds missing_poll = std::chrono::milliseconds(20);
};

enum class FleetEnd {
  kComplete,   // every unit of the plan is verified
  kStopped,    // asked to stop: the units left are for a later run
  kLogFailed,  // the log could not be read or written
};

// Runs until every unit is verified, or a stop request, or a log failure
// (whose text goes to log_error).
FleetEnd RunFleet(std::vector<FleetPort>& ports, FleetBook& book, FleetStop& stop, FleetReport& report,
                  const Clock& clock, FleetTiming timing, std::string& log_error);

// The identification as the log writes it: two hex digits a byte.
std::string IdentificationHex(const RadioIdentification& identification);

}  // namespace pelkova
