// How fast the channel list report of a full image is queued, and how soon
// all of it has reached a file target while the program waits for a key:
// 120 channels in 16 groups, the program's own wait loop turning. The clock
// is the real one; the keyboard is a memory console that quits once the
// whole report has arrived.
//
//   report_bench PATH-TO-PELKOVA.MSG-FOLDER

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "channels/frequency_plan.h"
#include "params/signalling_codes.h"
#include "platform/byte_order.h"
#include "platform/clock.h"
#include "platform/date_time.h"
#include "platform/files/dos_files.h"
#include "platform/printer/capture_printer.h"
#include "platform/terminal/memory_console.h"
#include "print/channel_report.h"
#include "shell/program.h"
#include "shell/version.h"

namespace {

constexpr int kGroups = 16;
constexpr int kChannels = 120;

// Every group different, every channel with both frequencies, tone codes,
// addresses and digits.
void FillImage(pelkova::RadioImage& image) {
  using namespace pelkova;
  image[header::kRxPlanBase.offset] = 19;
  image[header::kTxPlanBase.offset] = 22;
  image[header::kFrequencyBand.offset] = 0x10;  // band 1
  image[header::kGroupCount.offset] = kGroups;
  image[header::kChannelCount.offset] = kChannels;
  for (int g = 0; g < kGroups; ++g) {
    const std::span<uint8_t> group = image.Group(g);
    for (size_t i = 0; i < group.size(); ++i) group[i] = static_cast<uint8_t>(g * 29 + i * 7);
  }
  constexpr uint16_t kToneCodes[] = {0, 5, 83, 101, 940, 252};
  for (int c = 0; c < kChannels; ++c) {
    const std::span<uint8_t> ch = image.Channel(c);
    channel::kTxAddress.Write(ch, ReadSelcall(std::to_string(10000 + c * 37)));
    channel::kRxAddress.Write(ch, ReadSelcall(c % 3 == 0 ? "OFF" : std::to_string(20000 + c)));
    channel::kRxSecondAddress.Write(ch, ReadSelcall(std::to_string(30000 + c)));
    channel::kTxOffset.Write(ch, static_cast<uint16_t>(400 + 2 * c));
    channel::kRxOffset.Write(ch, static_cast<uint16_t>(282 + 2 * c));
    channel::kTxSat.Write(ch, kToneCodes[c % 6]);
    channel::kRxSat.Write(ch, kToneCodes[(c + 2) % 6]);
    channel::kScanMode.Write(ch, c % 4);
    channel::kDefaultStatus.Write(ch, c % 10);
    channel::kGroupIndex.Write(ch, c % kGroups);
    channel::kDisplayDigits.Write(ch, c);
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: report_bench FOLDER-WITH-PELKOVA.MSG\n");
    return 2;
  }
  namespace fs = std::filesystem;
  using Clock = std::chrono::steady_clock;
  // The program saves a fresh configuration in its current directory.
  const fs::path directory = fs::temp_directory_path() / "pelkova-report-bench";
  fs::remove_all(directory);
  fs::create_directories(directory);
  const fs::path target = directory / "report.prn";
  const std::string setting = "file:" + target.string();

  pelkova::MemoryConsole console;
  const pelkova::SystemClock clock;
  const pelkova::DosFiles files(directory.string());
  const pelkova::Host host{console, clock, files, [&](const char* name) -> const char* {
                             return std::string(name) == "PELKOVA_LPT1" ? setting.c_str() : nullptr;
                           }};
  pelkova::Program program(host, (fs::absolute(argv[1]) / "PELKOVA.EXE").string(), {});
  if (!program.Startup()) {
    std::fprintf(stderr, "no message file in %s\n", argv[1]);
    return 1;
  }
  FillImage(program.Image());
  pelkova::FrequencyPlan plan;
  plan.FollowImage(program.Image().Bytes());
  const pelkova::ReportSources sources{program.Image(), plan, program.Messages(), pelkova::RecordOf(clock.Now()),
                                       pelkova::kVersion};
  const pelkova::ReportSettings settings{"\\027E", "\\027(s3B", "\\027(s0B", "\\027E", 60};

  // What the printer must get, through a queue of its own.
  pelkova::CapturePrinter capture;
  pelkova::PrinterQueue reference(&capture);
  const auto reference_start = Clock::now();
  pelkova::ChannelReport(sources, settings, reference);
  const double reference_ms = std::chrono::duration<double, std::milli>(Clock::now() - reference_start).count();
  while (!reference.PrinterIdle()) reference.PrintNextChar();
  const std::string expected = capture.Printed();

  long turns = 0;
  Clock::time_point arrived{};
  console.SetWaitHook([&](const pelkova::WaitRequest&) {
    ++turns;
    std::error_code ignored;
    if (console.KeysLeft() == 0 && fs::file_size(target, ignored) >= expected.size()) {
      arrived = Clock::now();
      console.PushKeyCode(27);
      console.PushText("y");
    }
    return true;
  });
  const auto start = Clock::now();
  pelkova::ChannelReport(sources, settings, program.Printer());
  const auto queued = Clock::now();
  try {
    program.Run();
  } catch (const pelkova::ConsoleScriptEnded&) {
  }

  std::ifstream in(target, std::ios::binary);
  std::ostringstream printed;
  printed << in.rdbuf();
  const bool complete = printed.str() == expected;
  const double queue_ms = std::chrono::duration<double, std::milli>(queued - start).count();
  const double arrive_s = std::chrono::duration<double>(arrived - start).count();
  std::printf("%d channels, %d groups: %zu bytes; queued in %.3f ms, at the file target after %.3f s (%ld waits)\n",
              kChannels, kGroups, expected.size(), queue_ms, arrive_s, turns);
  std::printf("printed report %s the report's bytes\n", complete ? "holds exactly" : "DIFFERS from");
  // What the queue must print while it makes room goes to the target byte by
  // byte; into memory instead, the same report is queued in:
  std::printf("queued into a memory printer in %.3f ms\n", reference_ms);
  std::printf("goal: queued under 10 ms — %s; at the target under 1 s — %s\n", queue_ms < 10 ? "met" : "NOT met",
              complete && arrived != Clock::time_point{} && arrive_s < 1.0 ? "met" : "NOT met");
  fs::remove_all(directory);
  return complete ? 0 : 1;
}
