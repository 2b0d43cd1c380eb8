#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>
#include <vector>

#include "platform/files/dos_files.h"
#include "platform/terminal/terminal_console.h"
#include "shell/program.h"
#include "shell/program_path.h"
#include "shell/version.h"

namespace {

constexpr const char* kUsage =
    "Usage: pelkova [/CONTROL=E|/CONTROL=C]\n"
    "       pelkova --help | --version\n"
    "\n"
    "Programs two-way radios over a serial cable: read a radio, edit its\n"
    "parameters and channels, save and load data files, print a channel\n"
    "report and program the radio. PELKOVA.MSG must lie beside the program.\n"
    "\n"
    "Settings:\n"
    "  PELKOVA_COM1 .. PELKOVA_COM4  serial devices of COM1-COM4 (/dev/ttyS0 ..)\n"
    "  PELKOVA_ACCESS                the radio's access pattern, 12 hex digits\n"
    "  PELKOVA_BACKUPS               folder of the backups of radio memory, or off\n"
    "                                (~/.local/state/pelkova/backups)\n"
    "  PELKOVA_LPT1 .. PELKOVA_LPT3, PELKOVA_PRN\n"
    "                                printer targets: unset (a new file per report),\n"
    "                                file:PATH, a device path, or |COMMAND\n"
    "  NO_COLOR                      monochrome screen\n"
    "  ESCDELAY                      milliseconds that tell Esc from Alt (25)\n";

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
  std::vector<std::string> printer_report;
  try {
    pelkova::TerminalConsole console;
    const pelkova::Host host{console, clock, files, [](const char* name) { return std::getenv(name); }};
    pelkova::Program program(host, pelkova::ProgramPath(argc > 0 ? argv[0] : ""), arguments);
    started = program.Startup();
    // Only now, so that a missing message file is what is reported; on a
    // console with a problem, startup has written nothing.
    if (started && !console.Problem().empty()) {
      std::fprintf(stderr, "pelkova: %s\n", console.Problem().c_str());
      return 1;
    }
    try {
      if (started) program.Run();
    } catch (const pelkova::HostShutdown&) {
      // Asked to end: what was printed is still worth telling.
    }
    printer_report = program.PrinterReport();
  } catch (const std::exception& error) {
    std::fprintf(stderr, "pelkova: %s\n", error.what());
    status = 1;
  }
  // The terminal is restored by now, so these lines stay readable.
  for (const std::string& line : printer_report) std::fprintf(stderr, "%s\n", line.c_str());
  if (!started && status == 0) {
    std::fputs("Fatal Error: Message file not found\n", stderr);
    return 1;
  }
  return status;
}
