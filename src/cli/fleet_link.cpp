#include "cli/fleet_link.h"

#include <cerrno>
#include <cstring>

#include "link/link_failure.h"
#include "link/radio_transfer.h"
#include "shell/radio_backups.h"

namespace pelkova {
namespace {

constexpr int kPort = 1;                  // the worker's one device stands as COM1
constexpr size_t kFailureColumns = 1000;  // one line: the log is no window

// The errors of a device that is not there: unplugged, or gone with its pseudo-terminal.
bool DeviceMissing(int error) { return error == ENOENT || error == ENODEV || error == ENXIO || error == EIO; }

// The lines of a text for the screen as one line for the log.
std::string OneLine(const std::string& text) {
  std::string line;
  for (const char c : text) {
    if (c != '\r' && c != '\n') {
      line += c;
    } else if (!line.empty() && line.back() != ' ') {
      line += ' ';
    }
  }
  while (!line.empty() && line.back() == ' ') line.pop_back();
  return line;
}

}  // namespace

FleetLink::FleetLink(SerialPorts& ports, const Clock& clock, const MessageStore& messages, const FleetStop& stop,
                     FleetLinkSettings settings)
    : clock_(clock),
      messages_(messages),
      stop_(stop),
      settings_(std::move(settings)),
      driver_(ports, clock, {settings_.device, "", "", ""},
              {.idle_step =
                   [this] {
                     // The second Ctrl-C: the transfer is left where it is.
                     if (programming_ && stop_.Abandoning()) throw FleetAbandoned{};
                   },
               // Nothing else to wait for: the driver sleeps on the device.
               .wait = [](const WaitRequest&) {}},
              settings_.serial) {}

FleetRadio::Presence FleetLink::Identify(RadioIdentification& identification, std::string& why) {
  RadioTransfer transfer(driver_);
  transfer.StartRun();
  transfer.Identify(kPort, identification);
  const LinkFailure& failure = transfer.Failure();
  if (transfer.LinkAbort() == link_abort::kNone) return Presence::kAnswered;
  if (failure.cause != FailureCause::kPortNotOpened) return Presence::kSilent;
  why = DeviceMissing(failure.code) ? "not there" : std::strerror(failure.code);
  return Presence::kNoPort;
}

FleetRadio::Outcome FleetLink::Program(const std::string& unit, const RadioImage& image, const Progress& progress) {
  const FieldMaskBits mask{};
  RadioTransfer transfer(driver_, BackupsIn(settings_.backups, clock_, mask, *settings_.backup_calls, unit));
  // Only program runs are traced, not the identification asked for twice a
  // second. A trace that cannot be written fails no run.
  transfer.BeginRun(RunKind::kProgram);
  programming_ = true;
  try {
    transfer.Connect(settings_.access, kPort);
    if (transfer.LinkAbort() == link_abort::kNone) {
      transfer.ProgramImage(image, [this, &progress](int percent) {
        // Between blocks too, for a line so quick that the driver never waits.
        if (stop_.Abandoning()) throw FleetAbandoned{};
        progress("program", percent);
      });
    }
  } catch (const FleetAbandoned&) {
    programming_ = false;
    driver_.Trace().EndRun(link_abort::kLinkFailure);
    throw;
  }
  programming_ = false;
  transfer.EndRun();
  Outcome outcome;
  outcome.backup = transfer.BackupPath();
  outcome.verified = transfer.LinkAbort() == link_abort::kNone;
  if (!outcome.verified)
    outcome.failure =
        OneLine(LinkFailureText(transfer.Failure(), messages_, kFailureColumns, FailureReader::kCommandLine));
  return outcome;
}

}  // namespace pelkova
