#include "cli/fleet_link.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "files/data_file.h"
#include "platform/date_time.h"
#include "platform/files/dos_path.h"

namespace pelkova {
namespace {

constexpr int kPort = 1;  // the worker's one device stands as COM1
constexpr size_t kFailureColumns = 1000;  // one line: the log is no window

// The errors of a device that is not there: unplugged, or gone with its pseudo-terminal.
bool DeviceMissing(int error) { return error == ENOENT || error == ENODEV || error == ENXIO || error == EIO; }

// The lines of a text for the screen as one line for the log.
std::string OneLine(const std::string& text) {
  std::string line;
  for (const char c : text) {
    if (c == '\r' || c == '\n') {
      if (!line.empty() && line.back() != ' ') line += ' ';
    } else {
      line += c;
    }
  }
  while (!line.empty() && line.back() == ' ') line.pop_back();
  return line;
}

std::string FileStamp(const DosDateTime& now) {
  return std::to_string(now.year) + TwoDigits(now.month) + TwoDigits(now.day) + "-" + TwoDigits(now.hour) +
         TwoDigits(now.minute) + TwoDigits(now.second);
}

}  // namespace

FleetLink::FleetLink(SerialPorts& ports, const Clock& clock, const DosFiles& files, const MessageStore& messages,
                     const FleetStop& stop, FleetLinkSettings settings)
    : clock_(clock),
      files_(files),
      messages_(messages),
      settings_(std::move(settings)),
      driver_(ports, clock, {settings_.device, "", "", ""},
              {.idle_step =
                   [&stop] {
                     if (stop.Abandoning()) throw FleetAbandoned{};
                   },
               .wait = [](const WaitRequest&) {}},
              settings_.serial),
      transfer_(driver_) {}

FleetRadio::Presence FleetLink::Identify(RadioIdentification& identification, std::string& why) {
  transfer_.StartRun();
  transfer_.Identify(kPort, identification);
  const LinkFailure& failure = transfer_.Failure();
  if (transfer_.LinkAbort() == link_abort::kNone) return Presence::kAnswered;
  if (failure.cause != FailureCause::kPortNotOpened) return Presence::kSilent;
  why = DeviceMissing(failure.code) ? "not there" : std::strerror(failure.code);
  return Presence::kNoPort;
}

std::string FleetLink::FailureText() const {
  return OneLine(LinkFailureText(transfer_.Failure(), messages_, kFailureColumns));
}

std::string FleetLink::KeepBackup(const std::string& unit, const RadioImage& held, std::string& why) const {
  if (const int result = files_.CreateDirectories(settings_.backups_folder); result != kDosOk) {
    why = "the backups folder " + settings_.backups_folder + " cannot be made: " + DosResultText(result);
    return {};
  }
  const std::string stamp = FileStamp(clock_.Now());
  for (int n = 1;; ++n) {
    const std::string name = JoinHostPath(settings_.backups_folder, stamp + (n == 1 ? "" : "-" + std::to_string(n)) +
                                                                         "-" + unit + "-before-program.DAT");
    DosFile existing;
    if (files_.OpenRead(name, existing) == kDosOk) continue;
    DosFile file;
    int result = files_.Create(name, file);
    const FieldMaskBits mask{};
    if (result == kDosOk) result = file.Write(EncodeDataFile(held, mask));
    if (result == kDosOk) result = file.Close();
    if (result == kDosOk) return name;
    why = "the backup " + name + " cannot be written: " + DosResultText(result);
    return {};
  }
}

FleetRadio::Outcome FleetLink::Program(const std::string& unit, const RadioImage& image, const Progress& progress) {
  Outcome outcome;
  transfer_.StartRun();
  transfer_.OpenLink(kPort, settings_.access);
  if (!settings_.backups_folder.empty() && transfer_.LinkAbort() == link_abort::kNone) {
    RadioImage held;
    transfer_.ReadImage(held, [&progress](int percent) { progress("backup", percent); });
    // A radio that holds no image has nothing to keep.
    if (transfer_.LinkAbort() == link_abort::kNone) {
      std::string why;
      outcome.backup = KeepBackup(unit, held, why);
      if (outcome.backup.empty()) {
        outcome.failure = why + "; nothing was programmed";
        return outcome;
      }
    } else if (transfer_.Failure().cause == FailureCause::kNoRadioData) {
      transfer_.StartRun();
    }
    if (transfer_.LinkAbort() == link_abort::kNone) transfer_.OpenLink(kPort, settings_.access);
  }
  if (transfer_.LinkAbort() == link_abort::kNone) {
    transfer_.ProgramImage(image, [&progress](int percent) { progress("program", percent); });
  }
  RadioImage read_back;
  if (transfer_.LinkAbort() == link_abort::kNone) {
    transfer_.OpenLink(kPort, settings_.access);
    if (transfer_.LinkAbort() == link_abort::kNone) {
      transfer_.ReadImage(read_back, [&progress](int percent) { progress("verify", percent); });
    }
  }
  if (transfer_.LinkAbort() != link_abort::kNone) {
    outcome.failure = FailureText();
    return outcome;
  }
  const size_t size = std::min(image.TotalSize(), kProgramSizeLimit);
  const auto [sent, read] = std::mismatch(image.Bytes().begin(), image.Bytes().begin() + static_cast<long>(size),
                                          read_back.Bytes().begin());
  if (sent != image.Bytes().begin() + static_cast<long>(size)) {
    const long at = sent - image.Bytes().begin();
    outcome.failure = "the radio's memory differs from the data sent at byte " + std::to_string(at) + " (block " +
                      std::to_string(at / static_cast<long>(kBlockSize)) + ")";
    return outcome;
  }
  outcome.verified = true;
  return outcome;
}

}  // namespace pelkova
