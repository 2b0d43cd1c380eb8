/*
 * Parses the arguments with CLI11, runs the one verb they name and turns the result into an exit
 * status. Each verb has a builder that adds a subcommand, binds its options to shared storage and
 * returns a closure; kVerbs ties the names to the builders. RunCommandLine builds the verbs it
 * needs, parses, and then calls the closure of the subcommand that was parsed. The order matters:
 * the closures read options that CLI11 fills only during the parse, and the subcommands belong to
 * an app that must still exist when they are asked.
 */
#include "cli/command_line.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <array>
#include <functional>
#include <memory>

#include "cli/check_verb.h"
#include "cli/exit_status.h"
#include "cli/file_verbs.h"
#include "cli/fleet_verb.h"
#include "cli/link_verbs.h"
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

// Kept by hand in step with the constants in exit_status.h, from 0 for kDone up to 5 for kLink. It
// ends the help of each verb as well as the main help, and the fleet verb adds a line of its own.
constexpr const char* kExitStatusText =
    "Exit status:\n"
    "  0  done\n"
    "  1  a negative answer: the images differ, a verify found a mismatch, or\n"
    "     the answer to the question was no\n"
    "  2  the command line is wrong\n"
    "  3  a file could not be read or written, or is not a data file\n"
    "  4  the serial port could not be opened\n"
    "  5  the radio link failed\n";

constexpr const char* kSettingsText =
    "Settings:\n"
    "  PELKOVA_COM1 .. PELKOVA_COM4  serial devices of COM1-COM4 (/dev/ttyS0 ..): a path,\n"
    "                                a /dev/serial/by-id name or a name such as ttyUSB0\n"
    "  PELKOVA_ACCESS                the radio's access pattern, 12 hex digits\n"
    "  PELKOVA_TRACE                 a file every radio link run is traced to (--trace)\n"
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

// A verb: its subcommand and what runs it once the arguments are read.
struct Verb {
  // Owned by the app it was added to, so it is valid only as long as that app.
  CLI::App* command;
  std::function<int()> run;
};

// Every verb takes --quiet: notes and warnings stay off standard error.
CLI::App* AddVerb(CLI::App& app, const char* name, const char* what, bool& quiet) {
  CLI::App* command = app.add_subcommand(name, what);
  command->footer(std::string("\n") + kExitStatusText);
  // CLI11 keeps a reference to quiet and writes it during the parse, so the caller's bool must
  // still exist then.
  command->add_flag("-q,--quiet", quiet, "no notes or warnings, only errors");
  return command;
}

// Serves arguments and options alike, since CLI11 takes a name without a dash, such as FILE, as a
// positional argument and one with a dash as an option. Either way it is required. The empty type
// name keeps CLI11's own word for a string out of the help; callers that add an option give it a
// type name afterwards.
CLI::Option* AddFile(CLI::App* command, const char* name, std::string& file, const char* what) {
  return command->add_option(name, file, what)->required()->type_name("");
}

const char* const kSideText = "a data file or a text form";
const char* const kDiffSideText = "a data file, a text form, or radio to read the radio";

// The options of every verb that talks to the radio.
void AddLinkOptions(CLI::App* command, LinkOptions& link) {
  command
      ->add_option(std::string(kPortOption), link.port,
                   "COM1-COM4 (PELKOVA_COM1..4), a device path, a /dev/serial/by-id name or a name such as "
                   "ttyUSB0 (default: COM1)")
      ->type_name("PORT");
  command->add_option("--trace", link.trace, "append a trace of the link to FILE (as PELKOVA_TRACE)")
      ->type_name("FILE");
}

// Holds what a builder's options are bound to. A builder returns before the parse, so its locals
// are gone when CLI11 writes the values; on the heap they stay where they are. Copies of Bound
// share the same objects, so the copy in the run closure sees what the parse wrote and keeps both
// objects alive.
template <typename Options>
struct Bound {
  std::shared_ptr<Options> options = std::make_shared<Options>();
  std::shared_ptr<bool> quiet = std::make_shared<bool>(false);
};

// The pattern of the builders below: make a Bound, register the options on it, return the closure.
// The closure's copy of b keeps the storage once this function returns. host is captured by
// reference, so it must outlive the closure.
Verb ShowVerb(CLI::App& app, const char* name, const VerbHost& host) {
  Bound<ShowOptions> b;
  CLI::App* command = AddVerb(app, name, "The text form of an image on standard output", *b.quiet);
  AddFile(command, "FILE", b.options->file, kSideText);
  return {command, [&host, b] { return RunShow(host, *b.options); }};
}

Verb ExportVerb(CLI::App& app, const char* name, const VerbHost& host) {
  Bound<ExportOptions> b;
  CLI::App* command = AddVerb(app, name, "The text form of an image, or its channel list as CSV", *b.quiet);
  AddFile(command, "FILE", b.options->file, kSideText);
  command->add_option("-o,--output", b.options->output, "write to OUT (default: standard output)")->type_name("OUT");
  command->add_flag("--csv", b.options->csv, "the channel list as CSV, for a spreadsheet");
  return {command, [&host, b] { return RunExport(host, *b.options); }};
}

Verb ImportVerb(CLI::App& app, const char* name, const VerbHost& host) {
  Bound<ImportOptions> b;
  CLI::App* command =
      AddVerb(app, name, "A text form, or a CSV channel list into a base image, to a data file", *b.quiet);
  AddFile(command, "SRC", b.options->source, "a text form or a CSV channel list");
  // The name starts with a dash, so this is an option, but AddFile still makes it required: an
  // import has no default output.
  AddFile(command, "-o,--output", b.options->output, "the data file to write")->type_name("FILE");
  command->add_option("--base", b.options->base, "what SRC leaves out comes from BASE (default: a fresh image)")
      ->type_name("BASE");
  return {command, [&host, b] {
            // quiet has its own storage, so it is copied into the options here, after the parse;
            // in the builder it would still be false.
            b.options->quiet = *b.quiet;
            return RunImport(host, *b.options);
          }};
}

Verb DiffVerb(CLI::App& app, const char* name, const VerbHost& host) {
  Bound<DiffOptions> b;
  CLI::App* command =
      AddVerb(app, name, "Each value that differs, by key, old \u2192 new; exit status 1 when any does", *b.quiet);
  AddFile(command, "A", b.options->first, kDiffSideText);
  AddFile(command, "B", b.options->second, kDiffSideText);
  command->add_flag("--json", b.options->json, "the differences as a JSON array");
  AddLinkOptions(command, b.options->link);
  return {command, [&host, b] {
            // Carried in the link options, where RunDiff reads it: with quiet it prints no
            // differences and only the exit status tells.
            b.options->link.quiet = *b.quiet;
            return RunDiff(host, *b.options);
          }};
}

Verb ReadVerb(CLI::App& app, const char* name, const VerbHost& host) {
  Bound<ReadOptions> b;
  CLI::App* command = AddVerb(app, name, "Reads the radio into a data file; its backup is kept", *b.quiet);
  command->add_option("-o,--output", b.options->output, "the data file to write (default: radio-YYYYMMDD-HHMMSS.DAT)")
      ->type_name("FILE");
  AddLinkOptions(command, b.options->link);
  return {command, [&host, b] {
            b.options->link.quiet = *b.quiet;
            return RunRead(host, *b.options);
          }};
}

Verb ProgramVerb(CLI::App& app, const char* name, const VerbHost& host) {
  Bound<ProgramOptions> b;
  CLI::App* command = AddVerb(app, name,
                              "Asks, backs up what the radio holds, programs the blocks that differ and reads them "
                              "back",
                              *b.quiet);
  AddFile(command, "FILE", b.options->file, kSideText);
  command->add_flag("-y,--yes", b.options->yes, "program without the question (needed without a terminal)");
  command->add_flag("--all-blocks", b.options->choices.all_blocks, "store every block, not only those that differ");
  // A flag bound to a bool would set it to true, and this one has to clear a choice, so a callback
  // does it. CLI11 calls it only when the flag is given. The backup flag below works the same way.
  command->add_flag(
      "--no-verify", [b](int64_t) { b.options->choices.verify = false; }, "do not read the stored blocks back");
  command->add_flag(
      "--no-backup", [b](int64_t) { b.options->backup = false; },
      "no backup of the radio's memory first (every block is stored)");
  AddLinkOptions(command, b.options->link);
  return {command, [&host, b] {
            b.options->link.quiet = *b.quiet;
            return RunProgram(host, *b.options);
          }};
}

Verb VerifyVerb(CLI::App& app, const char* name, const VerbHost& host) {
  Bound<VerifyOptions> b;
  CLI::App* command = AddVerb(
      app, name, "Reads the radio and compares it with FILE by key; exit status 1 when a value differs", *b.quiet);
  AddFile(command, "FILE", b.options->file, kSideText);
  command->add_flag("--json", b.options->json, "the differences as a JSON array");
  AddLinkOptions(command, b.options->link);
  return {command, [&host, b] {
            b.options->link.quiet = *b.quiet;
            return RunVerify(host, *b.options);
          }};
}

Verb PortsVerb(CLI::App& app, const char* name, const VerbHost& host) {
  Bound<PortsOptions> b;
  CLI::App* command = AddVerb(app, name,
                              "The serial ports, their by-id names, USB adapters and drivers, and whether you may "
                              "open them (no port is opened)",
                              *b.quiet);
  command->add_flag("--json", b.options->json, "the ports as a JSON array");
  return {command, [&host, b] { return RunPorts(host, *b.options); }};
}

Verb CheckVerb(CLI::App& app, const char* name, const VerbHost& host) {
  Bound<CheckOptions> b;
  CLI::App* command = AddVerb(app, name, "The checks of an image before programming: errors, then warnings", *b.quiet);
  AddFile(command, "FILE", b.options->file, kSideText);
  command->add_flag("--strict", b.options->strict, "warnings give exit status 1 too");
  command->add_flag("--json", b.options->json, "the findings as JSON");
  return {command, [&host, b] { return RunCheck(host, *b.options); }};
}

Verb ReportVerb(CLI::App& app, const char* name, const VerbHost& host) {
  Bound<ReportOptions> b;
  CLI::App* command = AddVerb(app, name, "The channel report of an image, as F8 prints it", *b.quiet);
  AddFile(command, "FILE", b.options->file, kSideText);
  command->add_option("-o,--output", b.options->output, "write the report to OUT (default: standard output)")
      ->type_name("OUT");
  command->add_flag("--plain", b.options->plain, "without the printer strings of PELKOVA.CFG and without form feeds");
  return {command, [&host, b] { return RunReport(host, *b.options); }};
}

Verb FleetVerb(CLI::App& app, const char* name, const VerbHost& host) {
  Bound<FleetOptions> b;
  CLI::App* command = AddVerb(app, name,
                              "Programs a fleet: the template with each unit's own values, on the radios "
                              "plugged into the ports one after another",
                              *b.quiet);
  // Sets the footer again, in place of the one from AddVerb, because this verb has one more exit
  // status, 130, that the shared text does not list.
  command->footer(std::string("\n") + kExitStatusText +
                  "  130  stopped by Ctrl-C before every unit was verified: run again with the same log\n");
  AddFile(command, "UNITS", b.options->units,
          "the units table (CSV): a unit column, then one column per key (KEY, gN.KEY, chN.KEY)");
  AddFile(command, "-t,--template", b.options->template_file,
          "the image every unit starts from: a data file or a text form")
      ->type_name("FILE");
  // The option can be given again for a further port, and required() asks for at least one, so
  // unlike the link options this one has no default port.
  command
      ->add_option("-p,--port", b.options->ports,
                   "a port the radios are plugged into: a path, a by-id name "
                   "or a short name such as ttyUSB0; give it once per port")
      ->required()
      ->type_name("PORT");
  command->add_option("--log", b.options->log, "the fleet log (default: UNITS-log.csv beside UNITS)")->type_name("LOG");
  command
      ->add_option("--trace", b.options->trace,
                   "append a trace of the link to FILE (as PELKOVA_TRACE), each port to its own: "
                   "FILE with the port's name before the extension")
      ->type_name("FILE");
  return {command, [&host, b] {
            b.options->quiet = *b.quiet;
            return RunFleetVerb(host, *b.options);
          }};
}

// The verbs in the order of the help, each with what sets it up.
struct VerbEntry {
  const char* name;
  // A plain function pointer, so the table can be constexpr. The builder gets the entry's name,
  // which keeps the word the user types in one place.
  Verb (*add)(CLI::App& app, const char* name, const VerbHost& host);
};
// The size is written out, so a new verb needs its entry and a larger number. A size larger than
// the list would leave a last entry with null pointers, and the search in RunCommandLine would
// compare a null name.
constexpr std::array<VerbEntry, 11> kVerbs{{{"read", ReadVerb},
                                            {"program", ProgramVerb},
                                            {"verify", VerifyVerb},
                                            {"show", ShowVerb},
                                            {"export", ExportVerb},
                                            {"import", ImportVerb},
                                            {"diff", DiffVerb},
                                            {"check", CheckVerb},
                                            {"report", ReportVerb},
                                            {"ports", PortsVerb},
                                            {"fleet", FleetVerb}}};

}  // namespace

// empty() is tested first because front() needs an element. Only the first argument counts:
// /CONTROL=E starts the full-screen program, while show /tmp/a.dat is a command line, its slash
// being in the second argument.
bool StartsFullScreen(const std::vector<std::string>& arguments) {
  return arguments.empty() || arguments.front().starts_with('/');
}

// Needs at least one argument, since it takes the front one unchecked. StartsFullScreen answers
// true for an empty list, so a caller that asks it first and comes here only on false meets this.
int RunCommandLine(const std::vector<std::string>& arguments, const VerbHost& host) {
  CLI::App app("pelkova " + std::string(kVersion) + "\n\n" + kDescription, "pelkova");
  app.set_version_flag("--version", "pelkova " + std::string(kVersion));
  app.footer(std::string("\n") + kExitStatusText + "\n" + kSettingsText);
  app.require_subcommand(1);

  // A first word that names no verb would get CLI11's "a subcommand is required".
  const std::string& first = arguments.front();
  const auto named =
      std::find_if(kVerbs.begin(), kVerbs.end(), [&first](const VerbEntry& verb) { return verb.name == first; });
  // A first word with a dash, such as --help, goes on to CLI11 even though it names no verb. A
  // mistyped verb, such as raed, ends here with 2.
  if (!first.starts_with('-') && named == kVerbs.end()) {
    host.err << "pelkova: " << first << " is no verb (pelkova --help lists them)\n";
    return exit_status::kUsage;
  }
  // Setting up the options of every verb took longer than a verb's work:
  // a verb named first is set up alone, all of them for the help.
  std::vector<Verb> verbs;
  for (const VerbEntry& verb : kVerbs) {
    // For show, one entry matches by address and is added; for --help all 11 are. In the second
    // case named is the end of the array and must not be dereferenced, which the order of the two
    // tests ensures.
    if (named == kVerbs.end() || &verb == &*named) verbs.push_back(verb.add(app, verb.name, host));
  }
  // CLI11 takes the arguments last one first.
  std::vector<std::string> reversed(arguments.rbegin(), arguments.rend());
  try {
    app.parse(reversed);
  } catch (const CLI::ParseError& error) {
    // Help and version requests arrive as exceptions too, with exit code 0. They are printed to
    // host.out and real errors to host.err. CLI11 has many codes of its own for errors, and they
    // all become kUsage here, to match the statuses in the help.
    const int status = app.exit(error, host.out, host.err);
    return status == 0 ? exit_status::kDone : exit_status::kUsage;
  }
  try {
    for (const Verb& verb : verbs) {
      if (verb.command->parsed()) return verb.run();
    }
  } catch (const VerbFailure& failure) {
    // Only VerbFailure is caught here, and it brings the status to exit with; other exceptions
    // pass to the caller.
    host.err << "pelkova: " << failure.what() << '\n';
    return failure.Status();
  }
  return exit_status::kUsage;
}

}  // namespace pelkova
