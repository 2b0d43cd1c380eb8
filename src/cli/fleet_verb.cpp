/*
 * Programs radios from one template and a units table over several ports in one run. RunFleetVerb
 * settles the plan, the access pattern, the log and the count of verified units in that order, and
 * a failure at any of them ends the verb before a link is built. It then makes one FleetLink for
 * each port, all sharing one FleetStop. While RunFleet works, SignalWatch turns signals into
 * requests on that same FleetStop from a thread of its own, and the value RunFleet returns decides
 * the exit status.
 */
#include "cli/fleet_verb.h"

#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <thread>

#include "cli/exit_status.h"
#include "cli/fleet_link.h"
#include "cli/fleet_plan.h"
#include "cli/fleet_report.h"
#include "cli/fleet_run.h"
#include "cli/verb_files.h"
#include "link/access_pattern.h"
#include "link/link_trace.h"
#include "platform/files/backups_folder.h"
#include "platform/files/locked_file.h"
#include "platform/files/trace_file.h"
#include "platform/signal_pipe.h"

namespace pelkova {
namespace {

// As a shell reports a program that Ctrl-C ended.
constexpr int kInterruptedStatus = 128 + SIGINT;
// Bounds how long Watch waits before it looks at running_ again, and so about how long the
// destructor can block in join.
constexpr int kSignalPollMs = 100;

// A process that may not be signalled still runs.
bool ProcessRunning(int process) { return kill(process, 0) == 0 || errno == EPERM; }

// Turns the signals that end the program into stop requests while the run lasts.
class SignalWatch {
 public:
  // Members are built in the order they are declared, so thread_ must stay last: Watch uses pipe_
  // and running_ as soon as the thread starts.
  SignalWatch(FleetStop& stop, std::ostream& err) : thread_([this, &stop, &err] { Watch(stop, err); }) {}
  ~SignalWatch() {
    // The flag falls before the join, or Watch would loop on and join would not return. pipe_ is
    // destroyed after this body, when no thread reads it any more.
    running_ = false;
    thread_.join();
  }
  SignalWatch(const SignalWatch&) = delete;
  SignalWatch& operator=(const SignalWatch&) = delete;

 private:
  void Watch(FleetStop& stop, std::ostream& err) {
    while (running_) {
      pollfd fd{pipe_.ReadFd(), POLLIN, 0};
      // Zero is the time-out and a negative result an error such as an interrupted call; both go
      // back to test running_.
      if (poll(&fd, 1, kSignalPollMs) <= 0) continue;
      while (const std::optional<int> signal = pipe_.Take()) {
        if (*signal == SIGCONT) continue;
        // Asked before Request, so that the answer tells of earlier requests and not of this one;
        // it picks between the two messages.
        const bool first = !stop.Stopping();
        stop.Request();
        err << (first
                    ? "pelkova: stopping: no new unit is taken, the transfers running finish (again to abandon them)\n"
                    : "pelkova: abandoning the transfers running\n");
        err.flush();
      }
    }
  }

  SignalPipe pipe_;
  std::atomic<bool> running_{true};
  std::thread thread_;
};

}  // namespace

std::string DefaultFleetLog(const std::string& units) {
  const size_t slash = units.rfind('/');
  const size_t dot = units.rfind('.');
  // A dot counts only after the last slash: "jobs/units.csv" gives "jobs/units-log.csv", while
  // "a.b/units" has no extension and gives "a.b/units-log.csv".
  const bool extension = dot != std::string::npos && (slash == std::string::npos || dot > slash);
  return (extension ? units.substr(0, dot) : units) + "-log.csv";
}

std::vector<std::string> PortTraces(const std::string& trace, const std::vector<std::string>& ports) {
  // One empty string for each port, so that the caller can still index the result by port.
  if (trace.empty()) return std::vector<std::string>(ports.size());
  const auto name_of = [](const std::string& port) {
    std::string name = port;
    while (name.size() > 1 && name.ends_with('/')) name.pop_back();
    // Without a slash rfind gives npos, and npos + 1 wraps to 0, which keeps the whole name.
    return name.substr(name.rfind('/') + 1);
  };
  // The extension is the last part's; a dot that begins the name is no extension's.
  const size_t start = trace.rfind('/') + 1;
  const size_t dot = trace.rfind('.');
  // For "/tmp/LINK.TXT" start is 5 and dot is 9, so the suffix goes in at 9. For ".trace" both are
  // 0, so it goes at the end.
  const size_t split = dot != std::string::npos && dot > start ? dot : trace.size();
  std::vector<std::string> traces;
  for (size_t i = 0; i < ports.size(); ++i) {
    const std::string name = name_of(ports[i]);
    // The count includes the port itself, so a clash begins at 2. The number then added is the
    // place in the whole list: if ttyACM0 came first and two ports named "port" followed, those
    // would get 2 and 3.
    const auto same =
        std::count_if(ports.begin(), ports.end(), [&](const std::string& other) { return name_of(other) == name; });
    const std::string suffix = "-" + name + (same > 1 ? "-" + std::to_string(i + 1) : "");
    traces.push_back(trace.substr(0, split) + suffix + trace.substr(split));
  }
  return traces;
}

int RunFleetVerb(const VerbHost& host, const FleetOptions& options) {
  MessageStore messages(host.files);
  LoadVerbMessages(host, messages);
  const ImageFile base = LoadImageFile(host, messages, options.template_file);
  const std::vector<uint8_t> table = ReadInputFile(host, options.units);
  const FleetPlan plan =
      ReadFleetPlan(options.units, std::string(table.begin(), table.end()), base.image, base.mask, messages);
  if (!options.quiet) {
    for (const std::string& warning : plan.warnings) host.err << warning << " (warning)\n";
  }
  // Faults are written even when quiet, unlike the warnings, and all of them are listed before the
  // verb gives up.
  if (!plan.faults.empty()) {
    for (const std::string& fault : plan.faults) host.err << fault << '\n';
    host.err << "pelkova: the plan has faults: no radio was touched\n";
    return exit_status::kNegative;
  }

  const AccessSetting access = AccessSettingFromEnvironment(host.getenv);
  if (access.state != AccessSetting::State::kValid) {
    throw VerbFailure(exit_status::kUsage,
                      std::string("PELKOVA_ACCESS ") +
                          (access.state == AccessSetting::State::kUnset ? "is not set" : "is not twelve hex digits") +
                          ": the radios' access pattern, such as 0123456789AB");
  }
  const std::string log_path = options.log.empty() ? DefaultFleetLog(options.units) : options.log;
  LockedFile log;
  if (const int error = log.Open(log_path); error != 0) {
    throw VerbFailure(exit_status::kFile, log_path + ": " + std::strerror(error));
  }
  FleetBook book(plan.units, log, static_cast<int>(getpid()), ProcessRunning, host.clock);
  // Counting the verified units can throw FleetLogFailure; here it becomes the file status with
  // the log's path in front.
  try {
    const int verified = book.Verified();
    if (!options.quiet) {
      host.err << plan.units.size() << " units, " << verified << " verified already (" << log_path << "), "
               << plan.units.size() - static_cast<size_t>(verified) << " left\n";
    }
  } catch (const FleetLogFailure& failure) {
    throw VerbFailure(exit_status::kFile, log_path + ": " + failure.what());
  }

  FleetStop stop;
  const BackupsFolder backups = BackupsFolderFromEnvironment(host.getenv);
  const std::string trace = options.trace.empty() ? TraceSetting(host.getenv) : options.trace;
  // A trace that is a device gets no suffix, as a changed name would be another path; every port
  // is then given the same one.
  const std::vector<std::string> traces =
      TraceIsDevice(trace) ? std::vector<std::string>(options.ports.size(), trace) : PortTraces(trace, options.ports);
  // Declared before ports and so destroyed after it, which keeps each DeviceSerialPorts alive as
  // long as the link built on it. The unique_ptr keeps its address fixed while the vector grows.
  std::vector<std::unique_ptr<DeviceSerialPorts>> devices;
  std::vector<FleetPort> ports;
  for (size_t i = 0; i < options.ports.size(); ++i) {
    const std::string& port = options.ports[i];
    if (!options.quiet && !traces[i].empty()) host.err << port << ": traced to " << traces[i] << '\n';
    devices.push_back(std::make_unique<DeviceSerialPorts>());
    const SerialOptions serial{.roots = {}, .trace_path = traces[i]};
    ports.push_back(
        {port, std::make_unique<FleetLink>(*devices.back(), host.clock, messages, stop,
                                           FleetLinkSettings{port, access, backups, serial, &host.files.Calls()})});
  }
  StreamFleetReport report(host.err, isatty(STDERR_FILENO) == 1, options.quiet, options.ports);
  std::string log_error;
  FleetEnd end = FleetEnd::kStopped;
  {
    // The inner scope ends the watch before the result is reported, so its thread has been joined
    // by the time the lines below write to host.err.
    const SignalWatch watch(stop, host.err);
    end = RunFleet(ports, book, stop, report, host.clock, {}, log_error);
  }
  switch (end) {
    case FleetEnd::kComplete:
      if (!options.quiet) host.err << "every unit is verified\n";
      return exit_status::kDone;
    case FleetEnd::kLogFailed: throw VerbFailure(exit_status::kFile, log_path + ": " + log_error);
    case FleetEnd::kStopped: break;
  }
  // Reached by kStopped alone, and told even when quiet; the status is 128 + 2 = 130 for SIGINT.
  host.err << "pelkova: stopped; the units left are for a later run with the same log\n";
  return kInterruptedStatus;
}

}  // namespace pelkova
