// How fast queued text reaches the printer while the program waits for a key:
// 100 kB handed to the printer queue, a file target, the program's own wait
// loop turning. The clock is the real one; the keyboard is a memory console
// that quits (Esc, then "y") once the whole text has arrived.
//
//   printer_bench PATH-TO-PELKOVA.MSG-FOLDER

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>

#include "platform/clock.h"
#include "platform/files/dos_files.h"
#include "platform/terminal/memory_console.h"
#include "shell/program.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: printer_bench FOLDER-WITH-PELKOVA.MSG\n");
    return 2;
  }
  namespace fs = std::filesystem;
  const fs::path target = fs::temp_directory_path() / "pelkova-printer-bench.prn";
  fs::remove(target);
  const std::string setting = "file:" + target.string();
  constexpr size_t kBytes = 100 * 1024;

  pelkova::MemoryConsole console;
  const pelkova::SystemClock clock;
  // The program writes its configuration where it runs; keep that out of the caller's folder.
  const fs::path work = fs::temp_directory_path() / "pelkova-printer-bench";
  fs::create_directories(work);
  const pelkova::DosFiles files(work.string());
  const pelkova::Host host{console, clock, files, [&](const char* name) -> const char* {
                             return std::string(name) == "PELKOVA_LPT1" ? setting.c_str() : nullptr;
                           }};
  pelkova::Program program(host, (fs::absolute(argv[1]) / "PELKOVA.EXE").string(), {});
  if (!program.Startup()) {
    std::fprintf(stderr, "no message file in %s\n", argv[1]);
    return 1;
  }
  std::string text;
  for (size_t i = 0; text.size() < kBytes; ++i) text += "Channel " + std::to_string(i) + " 146.5250 MHz\r\n";
  text.resize(kBytes);

  long turns = 0;
  bool quitting = false;
  console.SetWaitHook([&](const pelkova::WaitRequest&) {
    ++turns;
    std::error_code ignored;
    if (!quitting && fs::file_size(target, ignored) >= kBytes) {
      quitting = true;
      console.PushKeyCode(27);
      console.PushKeyCode('y');
    }
    return true;
  });
  const auto start = std::chrono::steady_clock::now();
  program.Printer().StartPrinting();
  for (size_t at = 0; at < text.size(); at += 255) program.Printer().PrintText(std::string_view(text).substr(at, 255));
  const auto handed = std::chrono::steady_clock::now();
  program.Run();
  const auto end = std::chrono::steady_clock::now();
  const double seconds = std::chrono::duration<double>(end - start).count();
  std::printf("100 kB to a file target: %.3f s (handing over %.3f s, then %.3f s in %ld waits of the key loop)\n",
              seconds, std::chrono::duration<double>(handed - start).count(),
              std::chrono::duration<double>(end - handed).count(), turns);
  std::printf("goal: under 1 s — %s\n", seconds < 1.0 ? "met" : "NOT met");
  fs::remove(target);
  fs::remove_all(work);
  return 0;
}
