#include <cstdio>
#include <cstdlib>
#include <exception>
#include <optional>
#include <string>
#include <vector>

#include "platform/files/dos_files.h"
#include "platform/terminal/terminal_console.h"
#include "shell/program.h"
#include "shell/program_path.h"
#include "shell/version.h"

namespace {

constexpr int kSignalExitBase = 128;

constexpr const char* kUsage =
    "Usage: pelkova [/CONTROL=E|/CONTROL=C]\n"
    "       pelkova --help | --version\n"
    "\n"
    "Programs two-way radios over a serial cable: read a radio, edit its\n"
    "parameters and channels, save and load data files, print a channel\n"
    "report and program the radio. PELKOVA.MSG must lie beside the program\n"
    "or in ../share/pelkova/ from the program's folder.\n"
    "\n"
    "Settings:\n"
    "  PELKOVA_COM1 .. PELKOVA_COM4  serial devices of COM1-COM4 (/dev/ttyS0 ..): a path,\n"
    "                                a /dev/serial/by-id name or a name such as ttyUSB0\n"
    "  PELKOVA_ACCESS                the radio's access pattern, 12 hex digits\n"
    "  PELKOVA_TRACE                 a file every radio link run is traced to\n"
    "  PELKOVA_LPT1 .. PELKOVA_LPT3, PELKOVA_PRN\n"
    "                                printer targets: unset (a new file per report),\n"
    "                                file:PATH, a device path, or |COMMAND\n"
    "  PELKOVA_BACKUPS               the backups folder, or off for no radio backups:\n"
    "                                every radio read and the radio's memory before\n"
    "                                every program run are kept there, and PELKOVA.SAV\n"
    "                                goes there when the current directory cannot be\n"
    "                                written\n"
    "                                ($XDG_STATE_HOME/pelkova/backups, else\n"
    "                                ~/.local/state/pelkova/backups)\n"
    "  NO_COLOR                      monochrome screen\n"
    "  ESCDELAY                      milliseconds that tell Esc from Alt (25)\n"
    "\n"
    "A hang-up or termination (SIGHUP, SIGTERM, SIGINT, SIGQUIT) ends the program\n"
    "with 128 + the signal number, its unsaved work saved as PELKOVA.SAV; the next\n"
    "start offers to load it.\n";

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> arguments(argv + 1, argv + argc);
  if (arguments.size() == 1 && (arguments[0] == "--help" || arguments[0] == "--version")) {
    if (arguments[0] == "--help") {
      std::printf("pelkova %s\n\n%s", std::string(pelkova::kVersion).c_str(), kUsage);
    } else {
      std::printf("pelkova %s\n", std::string(pelkova::kVersion).c_str());
    }
    return 0;
  }

  const pelkova::DosFiles files(".");
  const pelkova::SystemClock clock;
  bool started = false;
  int status = 0;
  std::optional<int> ended_by_signal;
  std::vector<std::string> notes;
  try {
    pelkova::TerminalConsole console;
    const pelkova::Host host{console, clock, files, [](const char* name) { return std::getenv(name); }};
    pelkova::Program program(host, pelkova::ProgramPath(argc > 0 ? argv[0] : ""), arguments);
    try {
      started = program.Startup();
      // Only now, so that a missing message file is what is reported; on a
      // console with a problem, startup has written nothing.
      if (started && !console.Problem().empty()) {
        std::fprintf(stderr, "pelkova: %s\n", console.Problem().c_str());
        return 1;
      }
      if (started) program.Run();
    } catch (const pelkova::HostShutdown& shutdown) {
      // Asked to end: the unsaved work is saved by now, and what was
      // printed is still worth telling.
      ended_by_signal = shutdown.SignalNumber();
    }
    notes = program.PrinterReport();
    const std::vector<std::string>& saved = program.SavedWorkNotes();
    notes.insert(notes.end(), saved.begin(), saved.end());
  } catch (const std::exception& error) {
    std::fprintf(stderr, "pelkova: %s\n", error.what());
    status = 1;
  }
  // The terminal is restored by now, so these lines stay readable.
  for (const std::string& line : notes) std::fprintf(stderr, "%s\n", line.c_str());
  // As a shell reports a program that the signal ended.
  if (ended_by_signal) return kSignalExitBase + *ended_by_signal;
  if (!started && status == 0) {
    std::fputs("Fatal Error: Message file not found\n", stderr);
    return 1;
  }
  return status;
}
