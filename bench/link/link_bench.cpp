// How close a full read and the program runs of a radio come to the time the
// bytes take on a 10473-baud line, with and without a trace of the link, and
// how much CPU the program spends while it waits for the radio. The radio is the simulated one on a
// pseudo-terminal, paced at the line's rate, in a process of its own; this
// process runs the real serial driver, protocol and backups and measures
// only itself.
//
//   link_bench RADIO_SIMULATOR [--busy N] [--runs N]

#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "link/radio_transfer.h"
#include "link/serial_driver.h"
#include "platform/byte_order.h"
#include "platform/clock.h"
#include "platform/serial/serial_port.h"
#include "shell/radio_backups.h"
#include "tests/support/radio_announcement.h"

// Each run starts a simulator, learns its device from the first line it prints, drives the
// transfer over byte-counting ports and stops the simulator again. The counts and times come back
// as one Measure, and main gathers them by kind of run and reports them once the last radio has
// stopped. The memory file and the backup folder in the temporary directory are shared by the
// runs, so they are set up before the first one and removed only after the last.
extern char** environ;

namespace pelkova {
namespace {

// Ten bit times for each byte, about 0.955 ms, so 4000 bytes need about 3.82 s of line.
constexpr double kByteSeconds = 10.0 / 10473.0;
constexpr AccessPattern kPattern{0x01, 0x23, 0x45, 0x67, 0x89, 0xAB};

// The real devices, with every byte that crosses them counted.
class CountingPorts final : public SerialPorts {
 public:
  // Adds to counters that belong to the enclosing CountingPorts, so a port must not outlive it.
  // RunOnce declares the ports before the driver, which is therefore destroyed first.
  class Port final : public SerialPort {
   public:
    Port(std::unique_ptr<SerialPort> device, uint64_t& bytes, uint64_t& frames)
        : device_(std::move(device)), bytes_(bytes), frames_(frames) {}
    void SetLine(uint16_t divisor) override { device_->SetLine(divisor); }
    // The protocol hands each frame over in one write.
    size_t Write(std::span<const uint8_t> bytes) override {
      // Counted before the device answers, so a frame counts even when only part of it is taken,
      // while the byte count follows what the device reports.
      ++frames_;
      return Count(device_->Write(bytes));
    }
    size_t Read(std::span<uint8_t> into) override { return Count(device_->Read(into)); }
    void WaitReadable(uint64_t timeout_ns) override { device_->WaitReadable(timeout_ns); }
    void SetBreak(bool on) override { device_->SetBreak(on); }
    void Drain() override { device_->Drain(); }
    int Descriptor() const override { return device_->Descriptor(); }

   private:
    // Both directions go into the same total, so Wire() adds them up as if question and answer
    // never overlap on the line.
    size_t Count(size_t n) {
      bytes_ += n;
      return n;
    }
    std::unique_ptr<SerialPort> device_;
    uint64_t& bytes_;
    uint64_t& frames_;
  };

  std::unique_ptr<SerialPort> Open(const std::string& path, int& error) override {
    std::unique_ptr<SerialPort> device = devices_.Open(path, error);
    // A failed open stays a null pointer and is not wrapped, so the caller still sees the failure.
    return device ? std::make_unique<Port>(std::move(device), bytes, frames) : nullptr;
  }
  // Nothing resets these counters. RunOnce makes a new CountingPorts for each run to start from
  // zero.
  uint64_t bytes = 0;
  uint64_t frames = 0;

 private:
  DeviceSerialPorts devices_;
};

// The program's wait without a terminal: poll() on what the link watches.
void HostWait(const WaitRequest& request) {
  // With nothing to watch, poll() gets no descriptors and simply sleeps for the time-out. Its
  // result is dropped, so the caller has to find out for itself what became ready.
  std::vector<pollfd> fds;
  for (const WatchedDescriptor& watched : request.watch) fds.push_back({watched.fd, watched.events, 0});
  poll(fds.data(), fds.size(), request.timeout_ms);
}

RadioImage FullImage() {
  RadioImage image;
  // The fixed seed gives the same bytes on every call, which EditedImage relies on to differ from
  // the radio's memory in its edits alone.
  std::mt19937 random(2024);
  for (size_t i = 0; i < 2016; ++i) image[i] = static_cast<uint8_t>(random());
  // The counts replace random bytes, so they are set after the fill, and the checksum comes last
  // so that it is computed over the final counts.
  image[header::kChannelCount.offset] = 120;  // T = 1986: 63 blocks
  image[header::kGroupCount.offset] = 1;
  image.ComputeChecksum(true);
  return image;
}

// The default values stand for a radio that did not start: run_on tests for the empty device,
// StopSimulator for the pid.
struct Simulator {
  pid_t pid = -1;
  std::string device;
};

// Blocks until the simulator has printed a whole line or closed its output. A failed pipe or spawn
// returns the default Simulator.
Simulator StartSimulator(const std::string& program, const std::vector<std::string>& arguments) {
  int out[2];
  if (pipe(out) != 0) return {};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, out[0]);
  std::vector<std::string> all{program};
  all.insert(all.end(), arguments.begin(), arguments.end());
  // These pointers lead into the strings of the vector above, which must not change between here
  // and the spawn.
  std::vector<char*> argv;
  for (std::string& argument : all) argv.push_back(argument.data());
  argv.push_back(nullptr);
  Simulator simulator;
  const int spawned = posix_spawn(&simulator.pid, program.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // The parent must give up its write end. Otherwise a simulator that exits without printing a
  // line would never bring the read below to its end, and the loop would hang.
  close(out[1]);
  if (spawned != 0) {
    close(out[0]);
    return {};
  }
  std::string line;
  char c = 0;
  while (read(out[0], &c, 1) == 1 && c != '\n') line.push_back(c);
  close(out[0]);
  // A line without the device setting leaves the name empty, which run_on takes as a failed start.
  simulator.device = testing::SettingValue(line, testing::kDeviceSetting).value_or("");
  return simulator;
}

void StopSimulator(const Simulator& simulator) {
  // Must come before kill(), where a pid of -1 addresses every process the user may signal and 0
  // the whole process group.
  if (simulator.pid <= 0) return;
  kill(simulator.pid, SIGTERM);
  // Waits for the exit, so no zombie is left and the old radio is gone before the next one starts.
  waitpid(simulator.pid, nullptr, 0);
}

double CpuSeconds() {
  // RUSAGE_SELF covers all threads of this process but not its children, so the simulator's own
  // CPU time stays out.
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
         static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

struct Measure {
  double seconds = 0;
  double cpu_seconds = 0;
  uint64_t bytes = 0;
  uint64_t frames = 0;
  int link_abort = 0;
  int blocks_written = 0;

  double Wire() const { return static_cast<double>(bytes) * kByteSeconds; }
};

enum class Run {
  kRead,         // F6 with its backup
  kBareProgram,  // every block stored, no read before and none after
  kSafeProgram,  // F5: the radio's memory read and kept, what differs stored and read back
  kSilent,
};

// The image of a program run after a one-field edit of FullImage: the date
// of this programming, one channel's value, and the checksum.
RadioImage EditedImage() {
  RadioImage image = FullImage();
  // XOR with a nonzero value changes the field whatever the random fill put there, so the edit can
  // never turn out to be none.
  header::kDate.Write(image.Bytes(), header::kDate.Read(image.Bytes()) ^ 0x0101);
  image[image.ChannelOffset(60) + channel::kDisplayDigits.offset] ^= 0x11;
  image.ComputeChecksum(true);
  return image;
}

// trace: the file the run is traced to, empty for none.
Measure RunOnce(const std::string& device, Run run, const RadioImage& image, const LinkBackups& backups,
                const std::string& trace = {}) {
  CountingPorts ports;
  SystemClock clock;
  // All four entries name the same device, so whichever one the driver picks leads to the
  // simulator.
  SerialDriver driver(ports, clock, {device, device, device, device}, {[] {}, HostWait},
                      {.roots = {}, .trace_path = trace});
  // The bare and silent runs get an empty LinkBackups in place of the shared one.
  RadioTransfer transfer(driver, run == Run::kRead || run == Run::kSafeProgram ? backups : LinkBackups{});
  RadioImage read_into;
  read_into[header::kChannelCount.offset] = 1;
  read_into[header::kGroupCount.offset] = 1;
  // Worked out before the clocks start, so its cost is in no measure. Only the bare run uses it.
  const std::vector<int> every_block = BlocksToStore(image, nullptr);
  const double cpu_start = CpuSeconds();
  const auto start = std::chrono::steady_clock::now();
  // Preparing the backups and opening the link both fall inside the timed stretch, setting up the
  // driver does not.
  transfer.PrepareBackups();
  driver.Trace().StartRun(run == Run::kRead ? RunKind::kRead : RunKind::kProgram);
  transfer.OpenLink(1, kPattern);
  switch (run) {
    case Run::kRead: transfer.ReadImage(read_into, [](int) {}); break;
    case Run::kBareProgram:
      transfer.StoreBlocks(image, every_block, [] {});
      transfer.FinishRun();
      break;
    case Run::kSafeProgram: transfer.ProgramImage(image, [](int) {}); break;
    case Run::kSilent: break;
  }
  // Ends the trace before the clocks are read, so a traced run pays for this step in its own time.
  driver.Trace().EndRun(transfer.LinkAbort());
  Measure measure;
  measure.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  measure.cpu_seconds = CpuSeconds() - cpu_start;
  measure.bytes = ports.bytes;
  measure.frames = ports.frames;
  measure.link_abort = transfer.LinkAbort();
  measure.blocks_written = transfer.BlocksWritten();
  return measure;
}

// The runs must not be empty, since the result of min_element is dereferenced unchecked. The
// reference points into the caller's vector and is valid only as long as that is.
const Measure& Best(const std::vector<Measure>& runs) {
  return *std::min_element(runs.begin(), runs.end(),
                           [](const Measure& a, const Measure& b) { return a.seconds < b.seconds; });
}

// reference: the wire time the goal measures the run against; 0 for its own bytes.
void Report(const char* name, const std::vector<Measure>& runs, bool against_wire, double reference = 0) {
  const Measure& best = Best(runs);
  double worst_cpu = 0;
  // The CPU share is the worst of all runs, while the other figures come from the fastest: shares
  // of 1.5 % and 2.5 % print as 2.5 % whichever run was faster.
  for (const Measure& m : runs) worst_cpu = std::max(worst_cpu, m.cpu_seconds / m.seconds);
  const double wire = best.Wire();
  std::printf("%-32s %8.3f s  %6llu bytes", name, best.seconds, static_cast<unsigned long long>(best.bytes));
  // A best run of 4.2 s with 3.8 s of wire and 400 frames gives a ratio of 1.1053 and 1000 us over
  // each frame.
  if (against_wire) {
    // What each question and answer costs beyond its bytes: the turn-arounds of both sides.
    const double per_frame_us = (best.seconds - wire) / static_cast<double>(best.frames) * 1e6;
    std::printf("  wire %7.3f s  ratio %.4f  %4llu frames, %4.0f us over each", wire, best.seconds / wire,
                static_cast<unsigned long long>(best.frames), per_frame_us);
  }
  if (reference > 0) std::printf("  against the bare run's wire %.4f", best.seconds / reference);
  std::printf("  cpu %5.2f %%  LinkAbort %d\n", 100.0 * worst_cpu, best.link_abort);
}

// The stream is closed on return, so the file is complete before a simulator opens it. The caller
// removes it.
std::filesystem::path WriteMemory(const std::string& name, const RadioImage& image) {
  const std::filesystem::path path = std::filesystem::temp_directory_path() / name;
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file.write(reinterpret_cast<const char*>(image.Bytes().data()), static_cast<std::streamsize>(kMemorySize));
  return path;
}

}  // namespace
}  // namespace pelkova

int main(int argc, char** argv) {
  using namespace pelkova;
  if (argc < 2) {
    std::fprintf(stderr, "usage: link_bench RADIO_SIMULATOR [--busy N] [--runs N]\n");
    return 2;
  }
  const std::string simulator_path = argv[1];
  std::string busy = "0";
  int runs = 3;
  // Options are taken in pairs: a last one without its value is ignored, and so is an unknown
  // pair. A count of 0 or one that is no number becomes 1, because Best needs a run.
  for (int i = 2; i + 1 < argc; i += 2) {
    if (std::string(argv[i]) == "--busy") busy = argv[i + 1];
    if (std::string(argv[i]) == "--runs") runs = std::max(1, std::atoi(argv[i + 1]));
  }

  const RadioImage full = FullImage();
  const RadioImage edited = EditedImage();
  const std::filesystem::path memory = WriteMemory("link_bench_memory.bin", full);
  const std::filesystem::path folder = std::filesystem::temp_directory_path() / "link_bench_backups";
  // Clears what an earlier bench may have left, so that the backups start from an empty place.
  std::filesystem::remove_all(folder);
  SystemClock clock;
  FieldMaskBits mask;
  mask.fill(0xFF);
  const LinkBackups backups = BackupsIn({.path = folder.string()}, clock, mask, SystemFileCalls());

  std::printf("paced at 10473 baud, 10 bits a byte; busy status polls per action: %s\n", busy.c_str());
  const std::vector<std::string> paced{"--pace", "--busy", busy};
  // Each run gets a radio of its own, so that each finds what it should.
  const std::filesystem::path trace = std::filesystem::temp_directory_path() / "link_bench_trace.txt";
  const auto run_on = [&](std::vector<std::string> radio_options, Run run, const RadioImage& image,
                          const std::string& trace_path = {}) {
    radio_options.insert(radio_options.begin(), paced.begin(), paced.end());
    const Simulator radio = StartSimulator(simulator_path, radio_options);
    if (radio.device.empty()) {
      std::fprintf(stderr, "link_bench: cannot start %s\n", simulator_path.c_str());
      std::exit(1);
    }
    const Measure measure = RunOnce(radio.device, run, image, backups, trace_path);
    StopSimulator(radio);
    return measure;
  };
  std::vector<Measure> reads;
  std::vector<Measure> bare;
  std::vector<Measure> into_erased;
  std::vector<Measure> after_edit;
  std::vector<Measure> traced_reads;
  std::vector<Measure> traced_into_erased;
  // Each round does every kind once, so a slow spell of the machine spreads over the kinds and
  // does not fall on one alone.
  for (int i = 0; i < runs; ++i) {
    reads.push_back(run_on({"--memory", memory.string()}, Run::kRead, full));
    bare.push_back(run_on({"--memory", memory.string()}, Run::kBareProgram, full));
    into_erased.push_back(run_on({"--erased"}, Run::kSafeProgram, full));
    after_edit.push_back(run_on({"--memory", memory.string()}, Run::kSafeProgram, edited));
    traced_reads.push_back(run_on({"--memory", memory.string()}, Run::kRead, full, trace.string()));
    traced_into_erased.push_back(run_on({"--erased"}, Run::kSafeProgram, full, trace.string()));
  }
  std::error_code ignored;
  // With an error code this returns the largest uintmax_t for a missing file and does not throw.
  // The summary prints that as 0 bytes.
  const uintmax_t trace_bytes = std::filesystem::file_size(trace, ignored);
  std::filesystem::remove(trace, ignored);

  // Started without run_on, so neither pacing nor busy polls apply. The run only opens the link,
  // and its time is reported without a comparison to the wire.
  const Simulator silent = StartSimulator(simulator_path, {"--fault", "lost-reply,times=forever"});
  std::vector<Measure> waits{RunOnce(silent.device, Run::kSilent, full, {})};
  StopSimulator(silent);
  std::filesystem::remove(memory);
  std::filesystem::remove_all(folder);

  Report("read, 63 blocks, kept", reads, true);
  Report("bare program, 63 blocks", bare, true);
  Report("safe program into erased radio", into_erased, true);
  // Sets the time of the whole safe run against the wire time of storing every block, not against
  // its own bytes.
  Report("safe program after one edit", after_edit, true, Best(bare).Wire());
  std::printf("%-32s blocks written: erased radio %d, after one edit %d\n", "", Best(into_erased).blocks_written,
              Best(after_edit).blocks_written);
  Report("read, 63 blocks, kept, traced", traced_reads, true);
  Report("safe program into erased, traced", traced_into_erased, true);
  std::printf("trace: %ju bytes for %d traced runs\n", trace_bytes == static_cast<uintmax_t>(-1) ? 0 : trace_bytes,
              2 * runs);
  Report("silent radio (time-outs)", waits, false);
  return 0;
}
