#pragma once
// One radio on the command line: the port the options or the settings name,
// the access setting, the backups and the trace, and the link runs of the
// full-screen program without its window. Progress goes to standard error;
// a port that cannot be opened ends the verb with the exit status for
// ports and the diagnosis, any other failure of the link with the status
// for the link and its cause.

#include <string>

#include "cli/verb_files.h"
#include "cli/verb_host.h"
#include "link/radio_transfer.h"
#include "link/serial_driver.h"
#include "messages/message_store.h"
#include "platform/files/backups_folder.h"

namespace pelkova {

// The option that names the port.
inline constexpr std::string_view kPortOption = "--port";

// What every verb that talks to the radio takes.
struct LinkOptions {
  std::string port;    // COM1..COM4, a path, a by-id name or a short name; empty: COM1
  std::string trace;   // empty: PELKOVA_TRACE
  bool quiet = false;  // no progress, notes or warnings
};

// COM1..COM4 as the settings name them, with the port the option names in
// place of COM1 when it is no COM name; and the COM port to open.
struct PortChoice {
  SerialDevicePaths paths;
  int port = 1;
  bool by_option = false;  // the option named the device of COM1 itself
};
PortChoice ChoosePort(std::string_view option, const std::function<const char*(const char*)>& getenv);

class RadioSession {
 public:
  RadioSession(const VerbHost& host, const MessageStore& messages, const LinkOptions& options, bool backups = true);

  // The radio's image read over file's, whose template goes with it into
  // its backup; the backup is kept as every read's is.
  ImageFile Read(ImageFile file);
  // Programs file's image (dated today) into the radio; the radio's memory
  // is kept first unless the session has no backups.
  void Program(ImageFile& file, ProgramChoices choices);

 private:
  // The step's name on a line, then the figure as it grows.
  void Progress(std::string_view step, int percent);
  // The trace, the access setting, the backups folder and the port.
  void Start(RadioTransfer& transfer, RunKind kind);
  // Ends a run: its backup told, or the verb ended by its failure.
  void Finish(RadioTransfer& transfer);
  void Note(const std::string& text) const;

  const VerbHost& host_;
  const MessageStore& messages_;
  LinkOptions options_;
  BackupsFolder folder_;
  bool backups_;
  PortChoice choice_;
  SerialDriver driver_;
  FieldMaskBits backup_mask_{};
  int shown_ = -1;  // the figure last shown
};

}  // namespace pelkova
