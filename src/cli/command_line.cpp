#include "cli/command_line.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <functional>
#include <memory>

#include "cli/exit_status.h"
#include "cli/report_verb.h"
#include "shell/version.h"

namespace pelkova {

namespace {

constexpr const char* kDescription =
    "Programs two-way radios over a serial cable: read a radio, edit its\n"
    "parameters and channels, save and load data files, print a channel\n"
    "report and program the radio. Without a verb, or with the control\n"
    "option, it is the full-screen program. PELKOVA.MSG must lie beside the\n"
    "program or in ../share/pelkova/ from the program's folder.\n"
    "\n"
    "  pelkova [/CONTROL=E|/CONTROL=C]   the full-screen program\n"
    "  pelkova VERB [OPTIONS] ...        one job from the command line\n"
    "  pelkova VERB --help               what the verb takes\n";

constexpr const char* kExitStatusText =
    "Exit status:\n"
    "  0  done\n"
    "  1  a negative answer: the files differ\n"
    "  2  the command line is wrong\n"
    "  3  a file could not be read or written, or is not a data file\n"
    "  4  the serial port could not be opened\n"
    "  5  the radio link failed\n";

constexpr const char* kSettingsText =
    "Settings:\n"
    "  PELKOVA_COM1 .. PELKOVA_COM4  serial devices of COM1-COM4 (/dev/ttyS0 ..): a path,\n"
    "                                a /dev/serial/by-id name or a name such as ttyUSB0\n"
    "  PELKOVA_ACCESS                the radio's access pattern, 12 hex digits\n"
    "  PELKOVA_TRACE                 a file every radio link run is traced to\n"
    "  PELKOVA_LPT1 .. PELKOVA_LPT3, PELKOVA_PRN\n"
    "                                printer targets: unset (a new file per report),\n"
    "                                file:PATH, a device path, or |COMMAND\n"
    "  PELKOVA_BACKUPS               the backups folder, where PELKOVA.SAV goes when\n"
    "                                the current directory cannot be written\n"
    "                                ($XDG_STATE_HOME/pelkova/backups, else\n"
    "                                ~/.local/state/pelkova/backups)\n"
    "  NO_COLOR                      monochrome screen\n"
    "  ESCDELAY                      milliseconds that tell Esc from Alt (25)\n"
    "\n"
    "A hang-up or termination (SIGHUP, SIGTERM, SIGINT, SIGQUIT) ends the\n"
    "full-screen program with 128 + the signal number, its unsaved work saved\n"
    "as PELKOVA.SAV; the next start offers to load it.\n";

// A verb: its subcommand and what runs it once the arguments are read.
struct Verb {
  CLI::App* command;
  std::function<int()> run;
};

CLI::App* AddVerb(CLI::App& app, const char* name, const char* what) {
  CLI::App* command = app.add_subcommand(name, what);
  command->footer(std::string("\n") + kExitStatusText);
  return command;
}

Verb ReportVerb(CLI::App& app, const VerbHost& host) {
  auto options = std::make_shared<ReportOptions>();
  CLI::App* command = AddVerb(app, "report", "The channel report of a data file, as F8 prints it");
  command->add_option("FILE", options->file, "the data file")->required()->type_name("");
  command->add_option("-o,--output", options->output, "write the report to OUT (default: standard output)")
      ->type_name("OUT");
  command->add_flag("--plain", options->plain, "without the printer strings of PELKOVA.CFG and without form feeds");
  return {command, [&host, options] { return RunReport(host, *options); }};
}

}  // namespace

bool StartsFullScreen(const std::vector<std::string>& arguments) {
  return arguments.empty() || arguments.front().starts_with('/');
}

int RunCommandLine(const std::vector<std::string>& arguments, const VerbHost& host) {
  CLI::App app("pelkova " + std::string(kVersion) + "\n\n" + kDescription, "pelkova");
  app.set_version_flag("--version", "pelkova " + std::string(kVersion));
  app.footer(std::string("\n") + kExitStatusText + "\n" + kSettingsText);
  app.require_subcommand(1);
  const std::vector<Verb> verbs = {ReportVerb(app, host)};

  // A first word that names no verb would get CLI11's "a subcommand is required".
  const std::string& first = arguments.front();
  if (!first.starts_with('-') && std::none_of(verbs.begin(), verbs.end(), [&first](const Verb& verb) {
        return verb.command->get_name() == first;
      })) {
    host.err << "pelkova: " << first << " is no verb (pelkova --help lists them)\n";
    return exit_status::kUsage;
  }
  // CLI11 takes the arguments last one first.
  std::vector<std::string> reversed(arguments.rbegin(), arguments.rend());
  try {
    app.parse(reversed);
  } catch (const CLI::ParseError& error) {
    const int status = app.exit(error, host.out, host.err);
    return status == 0 ? exit_status::kDone : exit_status::kUsage;
  }
  try {
    for (const Verb& verb : verbs) {
      if (verb.command->parsed()) return verb.run();
    }
  } catch (const VerbFailure& failure) {
    host.err << "pelkova: " << failure.what() << '\n';
    return failure.Status();
  }
  return exit_status::kUsage;
}

}  // namespace pelkova
