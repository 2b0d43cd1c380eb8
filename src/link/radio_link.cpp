#include "link/radio_link.h"

#include <string>
#include <system_error>

#include "link/port_diagnosis_text.h"
#include "platform/byte_order.h"
#include "screen/num_str.h"
#include "platform/date_time.h"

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

constexpr std::string_view kClearWindow = "\x1b*";
// Host settings have no message of their own: their names are the host's.
constexpr std::string_view kAccessPatternMissing =
    "\r\nSet PELKOVA_ACCESS to the radio's access\r\npattern: 12 hexadecimal digits.";

std::string HexDigits(uint8_t byte) {
  constexpr std::string_view kDigits = "0123456789ABCDEF";
  return {kDigits[byte >> 4], kDigits[byte & 0x0F]};
}

std::string StoredChecksumDigits(const RadioImage& image) {
  const size_t at = image.ImageSize();
  return HexDigits(image[at]) + HexDigits(image[at + 1]);
}

}  // namespace

RadioLink::RadioLink(LinkScreen screen, SerialDriver& driver, RadioImage& image, const Clock& clock,
                     std::optional<AccessPattern> access_pattern)
    : screen_(screen),
      driver_(driver),
      image_(image),
      clock_(clock),
      access_pattern_(access_pattern),
      transfer_(driver) {}

void RadioLink::Write(std::string_view text) { screen_.windows.WriteWindow(&screen_.window, ShortString(text)); }

void RadioLink::WriteMessage(int n) { Write(screen_.messages.MessageText(n)); }

void RadioLink::StartLink(uint8_t serial_port_choice, RunKind kind) {
  transfer_.SetLinkAbort(link_abort::kNone);
  const int trace_error = driver_.Trace().StartRun(kind);
  screen_.status.PushStatus(kTransferStatusMessage, kTransferStatusMessage);
  screen_.windows.PushCursor(false);
  screen_.windows.Display(screen_.window);
  Write(kClearWindow);
  WriteMessage(kConnectingMessage);
  if (trace_error != 0) ReportTraceFailure(trace_error);
  if (!access_pattern_) {
    Write(kAccessPatternMissing);
    transfer_.SetLinkAbort(link_abort::kLinkFailure);
    return;
  }
  const int port = (serial_port_choice & 3) + 1;
  const int error = transfer_.OpenLink(port, *access_pattern_);
  if (error != 0) ReportOpenFailure(port, error);
}

// Device paths can be long (/dev/serial/by-id/...): they are broken over as
// many rows as they need, so the user sees all of the name. A control
// character in the setting is shown, not obeyed by the window.
void RadioLink::ReportOpenFailure(int port, int error) {
  const size_t columns = static_cast<size_t>(screen_.window.line_end + 1);
  const std::string path = PrintableText(driver_.DevicePath(port));
  std::string text = "\r\nCannot open COM" + std::to_string(port) + ":";
  for (size_t at = 0; at < path.size(); at += columns) text += "\r\n" + path.substr(at, columns);
  Write(text + "\r\n" + std::generic_category().message(error) + ".");
  for (const std::string& row : OpenFailureRows(driver_.DiagnoseOpenFailure(error), screen_.messages, port,
                                                static_cast<int>(columns))) {
    Write("\r\n" + row);
  }
}

// The run goes on without its trace.
void RadioLink::ReportTraceFailure(int error) {
  const std::string text = std::string(screen_.messages.MessageText(kTraceUnwritableMessage)) + " " +
                           PrintableText(driver_.Trace().Path()) + ": " + std::generic_category().message(error) +
                           ".";
  for (const std::string& row : WrapToRows(text, screen_.window.line_end + 1)) Write("\r\n" + row);
}

void RadioLink::ShowProgress(int percent) {
  if (percent == 0) WriteMessage(kCompletedMessage);
  Write("\r" + NumStr(static_cast<uint16_t>(percent), 3) + "%");
}

void RadioLink::EndLink(int message) {
  driver_.Trace().EndRun(transfer_.LinkAbort());
  WriteMessage(message);
  WriteMessage(kContinuePromptMessage);
  screen_.status.SetStatus(kBoxStatusMessage, kBoxStatusMessage);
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
  screen_.edit.EscapePressed = key.character == key::kEsc;
  screen_.windows.PopCursor();
  screen_.windows.HideTopWindow();
  screen_.windows.PopCursor();
  screen_.status.PopStatus();
}

LinkOutcome RadioLink::Failure() {
  EndLink(kFailureMessageBase + transfer_.LinkAbort());
  return transfer_.LinkAbort() == link_abort::kTooLarge ? LinkOutcome::kTooLarge : LinkOutcome::kLinkFailure;
}

void RadioLink::ReportChecksumMismatch() {
  const std::string received = StoredChecksumDigits(image_);
  image_.ComputeChecksum(true);
  const std::string expected = StoredChecksumDigits(image_);
  screen_.boxes.MessageBox(std::string(screen_.messages.MessageText(kChecksumMessage)) + "\n\rreceived : " +
                               received + "\n\rexpected : " + expected,
                           box_mode::kAnyKey);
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
  EndLink(kReadDoneMessage);
  screen_.edit.FieldChanged = false;
  if (!ChecksumVerifies(image_)) ReportChecksumMismatch();
  return LinkOutcome::kCompleted;
}

LinkOutcome RadioLink::ProgramRadio(uint8_t serial_port_choice) {
  StartLink(serial_port_choice, RunKind::kProgram);
  if (transfer_.LinkAbort() == link_abort::kNone) {
    if (image_.TotalSize() >= kProgramSizeLimit) {
      transfer_.SetLinkAbort(link_abort::kTooLarge);
    } else {
      WriteMessage(kProgrammingMessage);
      ShowProgress(0);
      WriteLittle16(image_.Bytes(), header::kDate, PackDate(RecordOf(clock_.Now())));
      image_.ComputeChecksum(true);
      transfer_.ProgramImage(image_, [this](int percent) { ShowProgress(percent); });
    }
  }
  if (transfer_.LinkAbort() != link_abort::kNone) return Failure();
  EndLink(kProgramDoneMessage);
  screen_.edit.FieldChanged = false;
  return LinkOutcome::kCompleted;
}

}  // namespace pelkova
