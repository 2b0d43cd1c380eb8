// A simulated radio on a pseudo-terminal for end-to-end tests, benches and
// trying the program without a radio. Prints the two settings that point
// pelkova at it on standard output, then answers as a radio until SIGINT,
// SIGTERM or SIGHUP, or until an injected hang-up closes the line.

#include <poll.h>
#include <signal.h>
#include <sys/signalfd.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "link/access_pattern.h"
#include "tests/support/radio_announcement.h"
#include "tests/support/radio_pty.h"
#include "tests/support/simulated_radio.h"

namespace {

using pelkova::testing::RadioPty;
using pelkova::testing::SimulatedRadio;

constexpr std::string_view kUsage =
    "usage: radio_simulator [--pace] [--access HEX12] [--busy N] [--erased]\n"
    "                       [--memory FILE] [--save FILE] [--stores FILE]\n"
    "                       [--bytes FILE] [--link PATH] [--fault FAULT]...\n"
    "                       [--radios N --away MS]\n"
    "Prints the settings export PELKOVA_COM1=DEVICE and export PELKOVA_ACCESS=HEX12\n"
    "for the terminal where pelkova runs, then answers as a radio until Ctrl-C.\n"
    "  --pace         every byte takes its time at 10473 baud, both ways\n"
    "  --access HEX12 the pattern the radio accepts (default 0123456789AB)\n"
    "  --busy N       status reads that show an action still running\n"
    "  --erased       the memory starts all FFh, as after an erase (else all zero)\n"
    "  --memory FILE  the radio's memory at start (raw bytes, up to 2048;\n"
    "                 without it the memory is blank, all zero)\n"
    "  --save FILE    the radio's memory at the end (with --radios: FILE.1, FILE.2 ...)\n"
    "  --stores FILE  the blocks stored, one number a line, at the end\n"
    "  --bytes FILE   the bytes the line carried, from the host and to it, at\n"
    "                 the end (with --radios: of all of them)\n"
    "  --link PATH    a symbolic link to the device, removed at the end\n"
    "  --fault FAULT  kind[,frames=F][,block=N][,skip=N][,times=N|forever]\n"
    "                 [,code=N][,byte=N][,delay=MS][,xor=N]; kinds lost-reply,\n"
    "                 error-reply, lost-byte, corrupt-byte, late-reply,\n"
    "                 endless-status, hang-up, corrupt-reply, cut-reply,\n"
    "                 wrong-store\n"
    "  --radios N     N radios in turn, as a fleet is plugged in: once a program\n"
    "                 run of one has finished, its line closes and --link goes\n"
    "                 away for --away MS (default 1000), then the next radio,\n"
    "                 fresh, its identification ending in its number, is there\n";

// An empty file name or link path means the option was not given, and main then skips that step.
struct Arguments {
  bool paced = false;
  pelkova::testing::RadioSettings settings;
  std::string memory_file;
  std::string save_file;
  std::string stores_file;
  std::string bytes_file;
  std::string link_path;
  std::vector<pelkova::testing::Fault> faults;
  int radios = 1;
  int away_ms = 1000;
};

// Returns false so that ParseArguments can report and give up in one statement.
bool Fail(std::string_view message) {
  std::cerr << "radio_simulator: " << message << "\n" << kUsage;
  return false;
}

// A repeated option overwrites its earlier value, except --fault, which adds to the list.
bool ParseArguments(int argc, char** argv, Arguments& arguments) {
  for (int i = 1; i < argc; ++i) {
    const std::string_view option = argv[i];
    if (option == "--pace") {
      arguments.paced = true;
      continue;
    }
    if (option == "--erased") {
      arguments.settings.erased = true;
      continue;
    }
    // The options without a value were dealt with above, so an unknown word at the very end also
    // lands here, hence the double wording.
    if (i + 1 >= argc) return Fail("missing value or unknown option: " + std::string(option));
    // The next word is taken whatever it looks like: "--save --pace" saves to a file named --pace
    // and does not turn pacing on.
    const std::string value = argv[++i];
    if (option == "--access") {
      const auto pattern = pelkova::ParseAccessPattern(value);
      if (!pattern) return Fail("--access wants 12 hexadecimal digits");
      arguments.settings.access_pattern = *pattern;
    } else if (option == "--busy") {
      arguments.settings.busy_polls = std::atoi(value.c_str());
    } else if (option == "--memory") {
      arguments.memory_file = value;
    } else if (option == "--save") {
      arguments.save_file = value;
    } else if (option == "--stores") {
      arguments.stores_file = value;
    } else if (option == "--bytes") {
      arguments.bytes_file = value;
    } else if (option == "--link") {
      arguments.link_path = value;
    } else if (option == "--radios") {
      arguments.radios = std::atoi(value.c_str());
      // atoi gives 0 for text that is no number, so this check turns that away too.
      if (arguments.radios < 1) return Fail("--radios wants a number from 1");
    } else if (option == "--away") {
      arguments.away_ms = std::atoi(value.c_str());
    } else if (option == "--fault") {
      const auto fault = pelkova::testing::ParseFault(value);
      if (!fault) return Fail("bad fault: " + value);
      arguments.faults.push_back(*fault);
    } else {
      return Fail("unknown option: " + std::string(option));
    }
  }
  return true;
}

// Called on a radio already built from its settings, whose memory this overwrites in place.
bool LoadMemory(const std::string& path, SimulatedRadio& radio) {
  std::ifstream file(path, std::ios::binary);
  if (!file) return false;
  const std::vector<char> bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
  const auto memory = radio.Memory();
  // The shorter of the two sets the length: a file of 100 bytes replaces the first 100 and leaves
  // the rest as --erased or the default made it, and bytes beyond the radio's memory are dropped.
  std::copy_n(bytes.begin(), std::min(bytes.size(), memory.size()), memory.begin());
  return true;
}

// The stream's state at the end covers a failed open as well as a failed write.
bool SaveMemory(const std::string& path, const SimulatedRadio& radio) {
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  const auto memory = radio.Memory();
  file.write(reinterpret_cast<const char*>(memory.data()), static_cast<std::streamsize>(memory.size()));
  return static_cast<bool>(file);
}

bool SaveStores(const std::string& path, const SimulatedRadio& radio) {
  std::ofstream file(path, std::ios::trunc);
  for (int block : radio.StoredBlocks()) file << block << "\n";
  return static_cast<bool>(file);
}

// The radio of that number in a fleet run: its own identification, fresh memory.
pelkova::testing::RadioSettings FleetRadio(pelkova::testing::RadioSettings settings, int number, int radios) {
  // A single radio keeps its identification and does not leave after a program run.
  if (radios == 1) return settings;
  settings.leaves_after_program = true;
  // Two decimal digits, tens first: radio 7 ends in "07", radio 12 in "12". From 100 on they
  // repeat, 112 giving "12" again. The settings came by value, so the next radio starts from the
  // unchanged ones.
  settings.identification[4] = static_cast<uint8_t>('0' + number / 10 % 10);
  settings.identification[5] = static_cast<uint8_t>('0' + number % 10);
  return settings;
}

bool SaveBytes(const std::string& path, uint64_t from_host, uint64_t to_host) {
  std::ofstream file(path, std::ios::trunc);
  file << "from-host " << from_host << "\nto-host " << to_host << "\n";
  return static_cast<bool>(file);
}

// A timeout of 0 just looks without waiting. Nothing is read from the descriptor, so a pending
// signal stays there for the next look.
bool Readable(int fd, int timeout_ms) {
  pollfd poll_fd{fd, POLLIN, 0};
  return poll(&poll_fd, 1, timeout_ms) > 0;
}

}  // namespace

int main(int argc, char** argv) {
  // Help is recognised as the first argument alone; further on, ParseArguments rejects it.
  if (argc > 1 && (std::string_view(argv[1]) == "--help" || std::string_view(argv[1]) == "-h")) {
    std::cout << kUsage;
    return 0;
  }
  Arguments arguments;
  // Exit status 2 stands for a wrong command line, 1 for a file, link or device that failed later.
  if (!ParseArguments(argc, argv, arguments)) return 2;
  if (arguments.radios > 1 && arguments.link_path.empty()) {
    std::cerr << "radio_simulator: --radios wants --link: each radio comes on a line of its own\n";
    return 2;
  }

  sigset_t stop_signals;
  sigemptyset(&stop_signals);
  sigaddset(&stop_signals, SIGINT);
  sigaddset(&stop_signals, SIGTERM);
  sigaddset(&stop_signals, SIGHUP);
  // Blocked signals no longer end the process by default but wait to be seen through stop_fd. That
  // lets a SIGTERM, as SimulatorProcess::Stop sends it, still lead to the saving below. Blocking
  // comes before signalfd so that no signal slips through between the two.
  sigprocmask(SIG_BLOCK, &stop_signals, nullptr);
  const int stop_fd = signalfd(-1, &stop_signals, SFD_CLOEXEC);

  // Totals over all radios, since each line counts its own bytes.
  uint64_t from_host = 0;
  uint64_t to_host = 0;
  for (int number = 1; number <= arguments.radios; ++number) {
    SimulatedRadio radio(FleetRadio(arguments.settings, number, arguments.radios));
    if (!arguments.memory_file.empty() && !LoadMemory(arguments.memory_file, radio)) {
      std::cerr << "radio_simulator: cannot read " << arguments.memory_file << "\n";
      return 1;
    }
    // Every radio of a fleet gets the whole list of faults anew.
    for (const auto& fault : arguments.faults) radio.AddFault(fault);

    // The radio is away from the moment its link goes, which is as it hangs up.
    std::optional<std::chrono::steady_clock::time_point> gone;
    RadioPty::Options options;
    options.paced = arguments.paced;
    options.stop_fd = stop_fd;
    // The callback holds references to arguments and gone, so both are declared before line and
    // outlive it.
    options.hanging_up = [&arguments, &gone] {
      if (!arguments.link_path.empty()) unlink(arguments.link_path.c_str());
      gone = std::chrono::steady_clock::now();
    };
    RadioPty line(radio, options);
    if (const std::string error = line.Open(); !error.empty()) {
      std::cerr << "radio_simulator: " << error << "\n";
      return 1;
    }
    if (!arguments.link_path.empty()) {
      // symlink fails when the path already exists, so a link left by an earlier run has to go
      // first. That there may be none is no error.
      unlink(arguments.link_path.c_str());
      if (symlink(line.DevicePath().c_str(), arguments.link_path.c_str()) != 0) {
        std::cerr << "radio_simulator: cannot link " << arguments.link_path << ": " << std::strerror(errno) << "\n";
        return 1;
      }
    }
    if (number == 1) {
      // A fleet announces the link, as its path stays the same while the device behind it changes
      // with the radio; that is also why the first radio's announcement does for all. The flush
      // matters when output goes to a pipe: without it a reader such as SimulatorProcess::Start
      // would wait for lines still in the buffer.
      std::cout << pelkova::testing::AnnouncementLines(arguments.radios == 1 ? line.DevicePath() : arguments.link_path,
                                                       arguments.settings.access_pattern)
                << std::flush;
      // The hint goes to standard error, which keeps standard output to the settings, and is left
      // out when no terminal shows it.
      if (isatty(STDERR_FILENO)) {
        std::cerr << "radio_simulator: paste these two lines into the terminal where pelkova runs;\n"
                  << "the simulated radio answers until Ctrl-C here.\n";
      }
    }

    // Stays here while the radio answers; the byte counts and the memory are collected after it
    // returns.
    line.Serve();
    from_host += line.BytesFromHost();
    to_host += line.BytesToHost();

    // Stopped without a hang-up, the link still goes.
    if (!arguments.link_path.empty()) unlink(arguments.link_path.c_str());
    // With "--save mem" a lone radio writes mem and the second of a fleet mem.2. An empty name
    // stays empty, or the suffix alone would pass for a file name.
    const std::string save_file = arguments.radios == 1 || arguments.save_file.empty()
                                      ? arguments.save_file
                                      : arguments.save_file + "." + std::to_string(number);
    if (!save_file.empty() && !SaveMemory(save_file, radio)) {
      std::cerr << "radio_simulator: cannot write " << save_file << "\n";
      return 1;
    }
    if (!arguments.stores_file.empty() && !SaveStores(arguments.stores_file, radio)) {
      std::cerr << "radio_simulator: cannot write " << arguments.stores_file << "\n";
      return 1;
    }
    // Away between two radios; a stop signal ends it all.
    const auto away_left = std::chrono::milliseconds(number < arguments.radios ? arguments.away_ms : 0) -
                           (std::chrono::steady_clock::now() - gone.value_or(std::chrono::steady_clock::now()));
    // The time already spent since the hang-up, saving included, counts towards the absence: with
    // 1000 ms asked for and 300.4 gone, 699.6 are left and round up to 700. After the last radio
    // the result is zero or below.
    const auto wait_ms = std::chrono::ceil<std::chrono::milliseconds>(away_left).count();
    // Clamped to 0 because poll takes a negative timeout as waiting without end.
    if (Readable(stop_fd, static_cast<int>(std::max<int64_t>(wait_ms, 0)))) break;
  }
  // Reached after a stop signal as well, so a fleet cut short still reports the bytes carried so
  // far.
  if (!arguments.bytes_file.empty() && !SaveBytes(arguments.bytes_file, from_host, to_host)) {
    std::cerr << "radio_simulator: cannot write " << arguments.bytes_file << "\n";
    return 1;
  }
  return 0;
}
