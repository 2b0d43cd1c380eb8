/*
 * Takes a run from the opening of the link window to its outcome. StartLink sets up the screen and
 * connects, the transfer moves the blocks and reports percentages through callbacks, and EndLink,
 * reached directly or through Failure, shows the result and waits for a key. Steps are judged by
 * the transfer's abort code, not by return values. StartLink pushes status, cursor and window and
 * EndLink takes them back, so a started run must pass through EndLink exactly once.
 */
#include "link/radio_link.h"

#include <string>
#include <system_error>
#include <utility>

#include "link/port_diagnosis_text.h"
#include "platform/num_str.h"
#include "windows/text_codes.h"

namespace pelkova {
namespace {

constexpr int kTransferStatusMessage = 85;
constexpr int kConnectingMessage = 100;
constexpr int kReadingMessage = 101;
constexpr int kProgrammingMessage = 102;
constexpr int kCompletedMessage = 104;
constexpr int kReadDoneMessage = 133;
constexpr int kProgramDoneMessage = 134;
constexpr int kFailureMessageBase = 140;  // + LinkAbort: 141 link failure, 145 too large
constexpr int kChecksumMessage = 73;

// High half first: 0xAB gives 10 and 11, hence "AB".
std::string HexDigits(uint8_t byte) {
  constexpr std::string_view kDigits = "0123456789ABCDEF";
  return {kDigits[byte >> 4], kDigits[byte & 0x0F]};
}

// The two bytes behind the image in the order they are stored, low byte first: a checksum of
// 0xAB12 reads "12AB".
std::string StoredChecksumDigits(const RadioImage& image) {
  const size_t at = image.ImageSize();
  return HexDigits(image[at]) + HexDigits(image[at + 1]);
}

}  // namespace

RadioLink::RadioLink(LinkScreen screen, SerialDriver& driver, RadioImage& image, const Clock& clock,
                     AccessSetting access, LinkBackups backups)
    : screen_(screen),
      driver_(driver),
      image_(image),
      clock_(clock),
      access_(access),
      transfer_(driver, std::move(backups)) {}

// Window text goes out as short strings; a longer text in as many as it needs.
void RadioLink::Write(std::string_view text) {
  // Each turn writes what fits one ShortString and drops that much from the front. The loop ends
  // only because a text that is not empty yields at least one character.
  while (!text.empty()) {
    screen_.windows.WriteWindow(&screen_.window, ShortString(text));
    text.remove_prefix(ShortString(text).size());
  }
}

void RadioLink::WriteMessage(int n) { Write(screen_.messages.MessageText(n)); }

// The trace error is held back until the window has been cleared and the connecting message
// stands, or the clearing would wipe the notice. Connect comes last and leaves its result in
// LinkAbort.
void RadioLink::StartLink(uint8_t serial_port_choice, RunKind kind) {
  const int trace_error = transfer_.BeginRun(kind);
  screen_.status.PushStatus(kTransferStatusMessage, kTransferStatusMessage);
  screen_.windows.PushCursor(false);
  screen_.windows.Display(screen_.window);
  Write(text_code::kClearWindow);
  WriteMessage(kConnectingMessage);
  if (trace_error != 0) ReportTraceFailure(trace_error);
  // Whatever the byte, the port is 1 to 4: 0 gives 1, and 6 gives (6 & 3) + 1 = 3.
  transfer_.Connect(access_, (serial_port_choice & 3) + 1);
}

// What the system's reason leaves out: which ports there are, who holds this
// one, what to do about a permission.
std::string RadioLink::OpenFailureAdvice(const LinkFailure& failure) const {
  std::string text;
  for (const std::string& row : OpenFailureRows(driver_.DiagnoseOpenFailure(failure.code), screen_.messages,
                                                {.port = failure.port, .option = {}}, static_cast<int>(Columns()))) {
    text += "\r\n" + row;
  }
  return text;
}

// The run goes on without its trace.
void RadioLink::ReportTraceFailure(int error) {
  const std::string text = std::string(screen_.messages.MessageText(kTraceUnwritableMessage)) + " " +
                           PrintableText(driver_.Trace().Path()) + ": " + std::generic_category().message(error) + ".";
  for (const std::string& row : WrapToRows(text, static_cast<int>(Columns()))) Write("\r\n" + row);
}

// The call with 0 writes the line "completed" and must come first; later calls go back with \r and
// overwrite only the figure, four columns such as " 50%". A second 0 would start another line.
void RadioLink::ShowProgress(int percent) {
  if (percent == 0) WriteMessage(kCompletedMessage);
  Write("\r" + NumStr(static_cast<uint16_t>(percent), 3) + "%");
}

void RadioLink::EndLink(int message, std::string_view detail) {
  transfer_.EndRun();
  WriteMessage(message);
  Write(detail);
  WriteMessage(kContinuePromptMessage);
  screen_.status.SetStatus(kBoxStatusMessage, kBoxStatusMessage);
  // Lies on top of the hidden cursor of StartLink, hence the two pops below: one for this push,
  // one for that.
  screen_.windows.PushCursor(true);
  const LinkHooks& hooks = driver_.Hooks();
  BiosKey key{};
  for (;;) {
    if (!screen_.console.KeyWaiting()) {
      hooks.idle_step();
      hooks.wait(WaitRequest{});
      continue;
    }
    key = screen_.console.ReadKey();
    if (key.character == key::kSpace || key.character == key::kEsc) break;
  }
  // Set either way, so that Space clears an Esc left from before.
  screen_.edit.EscapePressed = key.character == key::kEsc;
  screen_.windows.PopCursor();
  screen_.windows.HideTopWindow();
  screen_.windows.PopCursor();
  screen_.status.PopStatus();
}

// Only a link failure gets details; for other aborts the message alone is shown. The abort code
// also picks the message: 5 gives 140 + 5 = 145.
LinkOutcome RadioLink::Failure() {
  const int abort = transfer_.LinkAbort();
  const LinkFailure& failure = transfer_.Failure();
  std::string detail;
  if (abort == link_abort::kLinkFailure) {
    detail = LinkFailureText(failure, screen_.messages, Columns());
    if (failure.cause == FailureCause::kPortNotOpened) detail += OpenFailureAdvice(failure);
  }
  EndLink(kFailureMessageBase + abort, detail);
  if (abort == link_abort::kTooLarge) return LinkOutcome::kTooLarge;
  return failure.cause == FailureCause::kNoRadioData ? LinkOutcome::kNoRadioData : LinkOutcome::kLinkFailure;
}

void RadioLink::ReportChecksumMismatch() {
  // Taken first, because ComputeChecksum(true) stores the right value over the received one. The
  // image keeps the corrected checksum.
  const std::string received = StoredChecksumDigits(image_);
  image_.ComputeChecksum(true);
  const std::string expected = StoredChecksumDigits(image_);
  screen_.boxes.MessageBox(std::string(screen_.messages.MessageText(kChecksumMessage)) + "\n\rreceived : " + received +
                               "\n\rexpected : " + expected,
                           box_mode::kAnyKey);
}

std::string RadioLink::BackupLines() const {
  if (!transfer_.BackupPath().empty()) {
    return std::string(screen_.messages.MessageText(kBackupMessage)) + LiteralRows(transfer_.BackupPath(), Columns());
  }
  if (transfer_.BackupError() != 0) {
    return BackupFailureText(transfer_.BackupsFolder(), transfer_.BackupError(), screen_.messages, Columns());
  }
  return {};
}

LinkOutcome RadioLink::ReadRadio(uint8_t serial_port_choice, bool image_modified) {
  if (screen_.boxes.ConfirmDiscard(image_modified)) return LinkOutcome::kAbandoned;
  StartLink(serial_port_choice, RunKind::kRead);
  if (transfer_.LinkAbort() == link_abort::kNone) {
    WriteMessage(kReadingMessage);
    ShowProgress(0);
    transfer_.ReadImage(image_, [this](int percent) { ShowProgress(percent); });
  }
  if (transfer_.LinkAbort() != link_abort::kNone) return Failure();
  EndLink(kReadDoneMessage, BackupLines());
  screen_.edit.FieldChanged = false;
  // Checked after EndLink, because the message box uses the same window as the link.
  if (!image_.ComputeChecksum(false)) ReportChecksumMismatch();
  return LinkOutcome::kCompleted;
}

LinkOutcome RadioLink::ProgramRadio(uint8_t serial_port_choice) {
  StartLink(serial_port_choice, RunKind::kProgram);
  // Called even when Connect failed, so it must leave an aborted run alone. The first callback
  // writes the programming text only once blocks are about to go, which keeps it out of a refused
  // run.
  transfer_.ProgramDated(
      image_, clock_,
      [this] {
        WriteMessage(kProgrammingMessage);
        ShowProgress(0);
      },
      [this](int percent) { ShowProgress(percent); });
  if (transfer_.LinkAbort() != link_abort::kNone) return Failure();
  const std::string written = std::string(screen_.messages.MessageText(kBlocksWrittenMessage)) +
                              std::to_string(transfer_.BlocksWritten()) + " of " + std::to_string(BlockCount(image_)) +
                              ".";
  EndLink(kProgramDoneMessage, written + BackupLines());
  screen_.edit.FieldChanged = false;
  return LinkOutcome::kCompleted;
}

}  // namespace pelkova
