#pragma once
// Reading a radio into the image (F6) and programming the image into a
// radio (F5), in the link window: the connection, the progress in percent
// and the outcome, which stays on the screen until Space or Esc.

#include <cstdint>
#include <string_view>

#include "forms/message_box.h"
#include "link/access_pattern.h"
#include "link/link_backups.h"
#include "link/radio_transfer.h"
#include "link/serial_driver.h"
#include "messages/message_store.h"
#include "messages/status_line.h"
#include "params/radio_image.h"
#include "platform/clock.h"
#include "platform/terminal/console.h"
#include "windows/edit_state.h"
#include "windows/window_manager.h"

namespace pelkova {

// Shown at the start of a run whose trace cannot be written, followed by
// the file and the reason.
inline constexpr int kTraceUnwritableMessage = 239;
// What a run that went through adds to its message: the blocks written of
// the image's, and the backup (each followed by the figures or the path).
inline constexpr int kBlocksWrittenMessage = 848;
inline constexpr int kBackupMessage = 849;

enum class LinkOutcome {
  kAbandoned,    // the user kept the unsaved changes: nothing was read
  kCompleted,    // every block went across (a read may still have shown a checksum warning)
  kLinkFailure,  // message 141; the image is as it was
  kNoRadioData,  // message 141 for a read of a radio that holds no image: the image is as it was
  kTooLarge,     // message 145: nothing was programmed
};

// What the link window works with on the screen.
struct LinkScreen {
  Console& console;  // the keyboard is read directly at the end of a run
  WindowManager& windows;
  StatusLine& status;
  const MessageStore& messages;
  MessageBoxes& boxes;
  EditState& edit;
  Window& window;  // the message box window serves as the link window
};

class RadioLink {
 public:
  // access: PELKOVA_ACCESS as read at start; without a valid one no run
  // starts, nor without a backups folder that can be written while backups are on.
  RadioLink(LinkScreen screen, SerialDriver& driver, RadioImage& image, const Clock& clock, AccessSetting access,
            LinkBackups backups);

  // F6. Asks first when the image has unsaved changes. On kCompleted the
  // caller clears ImageModified and asks for a redraw; FieldChanged is cleared here.
  LinkOutcome ReadRadio(uint8_t serial_port_choice, bool image_modified);
  // F5. Stamps today's date and stores the checksum before the blocks go
  // out; only a read-back that matches what was sent completes the run. On
  // kCompleted the caller clears ImageModified; FieldChanged is cleared here.
  LinkOutcome ProgramRadio(uint8_t serial_port_choice);

  int LinkAbort() const { return transfer_.LinkAbort(); }

 private:
  void Write(std::string_view text);
  void WriteMessage(int n);
  void StartLink(uint8_t serial_port_choice, RunKind kind);
  // The lines after the system's reason when a port could not be opened.
  std::string OpenFailureAdvice(const LinkFailure& failure) const;
  void ReportTraceFailure(int error);
  void ShowProgress(int percent);
  // The text of message, then detail, then the prompt to go on.
  void EndLink(int message, std::string_view detail = {});
  LinkOutcome Failure();
  void ReportChecksumMismatch();
  // The width of the window's lines, whichever line the cursor is on.
  size_t Columns() const { return static_cast<size_t>(screen_.window.line_end - screen_.window.line_start + 1); }
  // The backup the run wrote, or why the backup of a read could not be written.
  std::string BackupLines() const;

  LinkScreen screen_;
  SerialDriver& driver_;
  RadioImage& image_;
  const Clock& clock_;
  AccessSetting access_;
  RadioTransfer transfer_;
};

}  // namespace pelkova
