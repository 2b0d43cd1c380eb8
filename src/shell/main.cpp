#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "cli/command_line.h"
#include "platform/files/dos_files.h"
#include "platform/serial/serial_port.h"
#include "platform/terminal/terminal_console.h"
#include "shell/program.h"
#include "shell/program_path.h"

namespace {

constexpr int kSignalExitBase = 128;

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> arguments(argv + 1, argv + argc);
  const pelkova::DosFiles files(".");
  const pelkova::SystemClock clock;
  if (!pelkova::StartsFullScreen(arguments)) {
    pelkova::DeviceSerialPorts serial_ports;
    return pelkova::RunCommandLine(
        arguments, {files, clock, [](const char* name) { return std::getenv(name); },
                    pelkova::ProgramPath(argc > 0 ? argv[0] : ""), std::cout, std::cerr, serial_ports, std::cin,
                    isatty(STDIN_FILENO) == 1, isatty(STDERR_FILENO) == 1});
  }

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
