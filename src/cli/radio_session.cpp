/*
 * Carries out one link run at a time for a command-line verb and turns its outcome into notes or a
 * VerbFailure. Read and Program share one path: set the backup mask, build a RadioTransfer, call
 * Start, move the data, then call Finish. A failed connection is not thrown at once; it stays in
 * the transfer until Finish reads it. Progress remembers the last figure in shown_, which Start
 * resets and Finish uses to tell whether a bar was left unfinished.
 */
#include "cli/radio_session.h"

#include <poll.h>

#include <algorithm>
#include <cctype>
#include <optional>
#include <system_error>
#include <utility>
#include <vector>

#include "cli/exit_status.h"
#include "link/link_failure.h"
#include "link/port_diagnosis_text.h"
#include "link/radio_link.h"
#include "shell/radio_backups.h"

namespace pelkova {
namespace {

// Rows that fit a terminal of 80 columns.
constexpr size_t kColumns = 78;
// Cells in the bar; at 50 percent 50 * 30 / 100 = 15 of them are filled.
constexpr int kBarWidth = 30;
constexpr int kPlainStep = 10;  // without a terminal, a line every so many percent

constexpr int kChecksumMessage = 73;
constexpr int kConnectingMessage = 100;
constexpr int kReadingMessage = 101;
constexpr int kProgrammingMessage = 102;
constexpr int kLinkFailedMessage = 141;
constexpr int kTooLargeMessage = 145;

// Window text as lines for a stream: its line ends as one newline each,
// without the empty line it may begin with.
std::string StreamLines(std::string_view text) {
  std::string lines;
  for (const char c : text) {
    if (c != '\r') lines += c;
  }
  // Every leading newline goes, and a text of nothing but newlines becomes empty.
  const size_t start = lines.find_first_not_of('\n');
  return start == std::string::npos ? std::string() : lines.substr(start);
}

// A message that the window wraps over lines, as one line.
std::string Sentence(std::string_view text) {
  std::string sentence = StreamLines(text);
  std::replace(sentence.begin(), sentence.end(), '\n', ' ');
  while (sentence.ends_with(' ')) sentence.pop_back();
  return sentence;
}

// A step of the run as progress names it: "Reading the radio", without the window's dots.
std::string StepName(std::string_view text) {
  std::string name = Sentence(text);
  while (name.ends_with('.')) name.pop_back();
  return name;
}

std::optional<int> ComPort(std::string_view option) {
  // The length is tested first, so that option[3] exists. "com3" passes and gives 3, while "COM10"
  // is too long and is taken as a device name.
  if (option.size() != 4 || option[3] < '1' || option[3] >= '1' + kSerialPortCount) return std::nullopt;
  for (size_t i = 0; i < 3; ++i) {
    if (std::toupper(static_cast<unsigned char>(option[i])) != "COM"[i]) return std::nullopt;
  }
  return option[3] - '0';
}

// The one wait of a process without a screen: the device, or the time-out.
void WaitForDevice(const WaitRequest& request) {
  std::vector<pollfd> descriptors;
  for (const WatchedDescriptor& watched : request.watch) descriptors.push_back({watched.fd, watched.events, 0});
  // The result is not used: a ready device, the time-out and an interrupting signal all simply end
  // the wait.
  poll(descriptors.data(), descriptors.size(), request.timeout_ms);
}

}  // namespace

PortChoice ChoosePort(std::string_view option, const std::function<const char*(const char*)>& getenv) {
  PortChoice choice{SerialDevicePathsFromEnvironment(getenv), 1};
  // No option leaves the environment's paths as they are and opens COM1.
  if (option.empty()) return choice;
  if (const std::optional<int> port = ComPort(option)) {
    choice.port = *port;
  } else {
    // The link knows ports by number, so a device path takes the first slot and runs as port 1.
    // by_option records this, so that Finish does not call it COM1 in its messages.
    choice.paths[0] = std::string(option);
    choice.by_option = true;
  }
  return choice;
}

// choice_ must be declared before driver_, which is built from its paths. The host and the
// messages are held by reference and must outlive the session.
RadioSession::RadioSession(const VerbHost& host, const MessageStore& messages, const LinkOptions& options, bool backups)
    : host_(host),
      messages_(messages),
      options_(options),
      folder_(BackupsFolderFromEnvironment(host.getenv)),
      backups_(backups),
      choice_(ChoosePort(options.port, host.getenv)),
      driver_(host.serial_ports, host.clock, choice_.paths, {[] {}, WaitForDevice},
              {.roots = {}, .trace_path = options.trace.empty() ? TraceSetting(host.getenv) : options.trace}) {}

void RadioSession::Note(const std::string& text) const {
  if (!options_.quiet) host_.err << text << '\n';
}

void RadioSession::Progress(std::string_view step, int percent) {
  if (options_.quiet || percent == shown_) return;
  if (host_.err_is_terminal) {
    const int filled = percent * kBarWidth / 100;
    // The carriage return redraws the bar over itself, so the line stays open until 100 percent
    // ends it.
    host_.err << '\r' << step << " [" << std::string(static_cast<size_t>(filled), '#')
              << std::string(static_cast<size_t>(kBarWidth - filled), ' ') << "] " << percent << '%';
    if (percent == 100) host_.err << '\n';
  } else if (shown_ < 0 || percent / kPlainStep != shown_ / kPlainStep) {
    // Written at the first figure and whenever the tens change: 8 to 13 gives a line, 13 to 19
    // gives none.
    host_.err << step << ": " << percent << "%\n";
  }
  host_.err.flush();
  // Kept even when no line was written, so the next figure is compared with this one.
  shown_ = percent;
}

void RadioSession::Start(RadioTransfer& transfer, RunKind kind) {
  shown_ = -1;
  // A trace that cannot be written costs a note, and the run goes on.
  if (const int error = transfer.BeginRun(kind); error != 0) {
    Note("pelkova: " + Sentence(messages_.MessageText(kTraceUnwritableMessage)) + " " + driver_.Trace().Path() + ": " +
         std::generic_category().message(error));
  }
  Note(Sentence(messages_.MessageText(kConnectingMessage)) + " " + driver_.DevicePath(choice_.port));
  transfer.Connect(AccessSettingFromEnvironment(host_.getenv), choice_.port);
}

void RadioSession::Finish(RadioTransfer& transfer) {
  // The run is ended first, on success and failure alike, before its outcome is read or anything
  // is thrown.
  transfer.EndRun();
  const int abort = transfer.LinkAbort();
  if (abort == link_abort::kNone) {
    if (!transfer.BackupPath().empty()) Note("backup: " + transfer.BackupPath());
    // A backup that failed is noted but does not fail the verb.
    if (transfer.BackupError() != 0) {
      Note("pelkova: " +
           Sentence(BackupFailureText(transfer.BackupsFolder(), transfer.BackupError(), messages_, kColumns)));
    }
    return;
  }
  // A bar stopped between 0 and 99 has left its line open; the newline keeps the error from
  // running on behind it.
  if (!options_.quiet && host_.err_is_terminal && shown_ >= 0 && shown_ < 100) host_.err << '\n';
  if (abort == link_abort::kTooLarge) {
    throw VerbFailure(exit_status::kFile, Sentence(messages_.MessageText(kTooLargeMessage)));
  }
  LinkFailure failure = transfer.Failure();
  // A device named by --port is not the COM port the link runs it as.
  const int com_port = std::exchange(failure.port, choice_.by_option ? 0 : failure.port);
  std::string reason = Sentence(messages_.MessageText(kLinkFailedMessage)) + "\n" +
                       StreamLines(LinkFailureText(failure, messages_, kColumns, FailureReader::kCommandLine));
  // Only a port that could not be opened goes on to the diagnosis and the port status; other
  // causes end here with the link status.
  if (failure.cause != FailureCause::kPortNotOpened) throw VerbFailure(exit_status::kLink, reason);
  // The advice names another port as this one was named: by its setting, or by --port.
  const PortNaming naming{.port = com_port, .option = choice_.by_option ? kPortOption : std::string_view()};
  for (const std::string& row :
       OpenFailureRows(driver_.DiagnoseOpenFailure(failure.code), messages_, naming, static_cast<int>(kColumns))) {
    reason += "\n" + row;
  }
  throw VerbFailure(exit_status::kPort, reason);
}

ImageFile RadioSession::Read(ImageFile file) {
  backup_mask_ = file.mask;
  RadioTransfer transfer(driver_,
                         backups_ ? BackupsIn(folder_, host_.clock, backup_mask_, host_.files.Calls()) : LinkBackups{});
  Start(transfer, RunKind::kRead);
  // Without a connection the read is skipped, but Finish still runs and throws the reason.
  if (transfer.LinkAbort() == link_abort::kNone) {
    const std::string step = StepName(messages_.MessageText(kReadingMessage));
    Progress(step, 0);
    transfer.ReadImage(file.image, [this, &step](int percent) { Progress(step, percent); });
  }
  Finish(transfer);
  // Reached only after a run without an abort, since Finish throws otherwise. A bad checksum is
  // noted and the image is still returned.
  if (!file.image.ComputeChecksum(false)) Note("pelkova: " + Sentence(messages_.MessageText(kChecksumMessage)));
  return file;
}

void RadioSession::Program(ImageFile& file, ProgramChoices choices) {
  backup_mask_ = file.mask;
  RadioTransfer transfer(driver_,
                         backups_ ? BackupsIn(folder_, host_.clock, backup_mask_, host_.files.Calls()) : LinkBackups{});
  Start(transfer, RunKind::kProgram);
  const std::string step = StepName(messages_.MessageText(kProgrammingMessage));
  // The first callback shows 0 percent and the second the figures that follow, both under the same
  // step name.
  transfer.ProgramDated(
      file.image, host_.clock, [this, &step] { Progress(step, 0); },
      [this, &step](int percent) { Progress(step, percent); }, choices);
  Finish(transfer);
  // The choice of verify sets the wording; a failed run has already left through Finish and does
  // not get this note.
  Note("blocks " + std::string(choices.verify ? "written and verified: " : "written: ") +
       std::to_string(transfer.BlocksWritten()) + " of " + std::to_string(BlockCount(file.image)));
}

}  // namespace pelkova
