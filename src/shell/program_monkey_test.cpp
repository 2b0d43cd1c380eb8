// Random keys on the whole program, seeded: every key the terminal's decoder
// can produce, with wake-ups that bring no key (what a resize or a SIGCONT
// is to the program: the terminal console repaints by itself) and signals
// that end the run, each end followed by a fresh start in the same
// directory. The program must never crash or hang (every key is taken
// within a bound of waits), the image must keep the plausibility rules at
// every wait, and every data file saved must load again with a checksum that
// verifies. Twenty thousand keys here; PELKOVA_MONKEY_KEYS and
// PELKOVA_MONKEY_SEED run as many as asked for (bench/monkey/README.md).

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "files/data_file.h"
#include "platform/terminal/key_decoder.h"
#include "platform/terminal/memory_console.h"
#include "shell/program.h"
#include "tests/support/image_rules.h"
#include "tests/support/temp_directory.h"

namespace pelkova {
namespace {

namespace fs = std::filesystem;

constexpr uint64_t kShortRunKeys = 20000;
// A key left waiting while the program waits this often has been dropped by
// a loop that no longer reads the keyboard.
constexpr int kMostWaitsForAKey = 10000;
// Of ten thousand waits without a key waiting: signals, wake-ups; the rest
// are keys, most from the whole decoder, some from the keys the program
// acts on, so that random typing still gets into the dialogs behind them.
constexpr int kSignalsPer10000 = 2;
constexpr int kWakeUpsPer10000 = 50;
constexpr int kProgramKeysPercent = 40;

constexpr KeyCode kProgramKeys[] = {
    key::kF1,    key::kF2,   key::kF3,   key::kF4,   key::kF5,    key::kF6,    key::kF7,   key::kF8,
    key::kF9,    key::kF10,  key::kUp,   key::kDown, key::kLeft,  key::kRight, key::kPgUp, key::kPgDn,
    key::kHome,  key::kEnd,  key::kIns,  key::kDel,  key::kEnter, key::kEsc,   key::kTab,  key::kBackspace,
    key::kSpace, key::kAltX, key::kAltW, '0',        '1',         '5',         '9',        '.',
    'a',         'X',        'n',        'y',
};
constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};

bool SameKey(BiosKey a, BiosKey b) { return a.character == b.character && a.scan == b.scan; }

// Every key the terminal's decoder can give the program: each character,
// Alt with each key that has an Alt code, and each curses key it maps.
std::vector<BiosKey> DecoderKeys() {
  std::vector<BiosKey> keys;
  const auto add = [&keys](BiosKey key) {
    if (std::none_of(keys.begin(), keys.end(), [key](BiosKey known) { return SameKey(known, key); })) {
      keys.push_back(key);
    }
  };
  for (int c = 0; c < 256; ++c) add(BiosKeyForCharacter(static_cast<uint8_t>(c)));
  for (int c = 0; c < 256; ++c) {
    if (const std::optional<BiosKey> key = BiosKeyForAlt(static_cast<uint8_t>(c))) add(*key);
  }
  for (int code = 0; code < 1024; ++code) {
    if (const std::optional<BiosKey> key = BiosKeyForCursesKey(code)) add(*key);
  }
  return keys;
}

// The file calls of the program, kept within the test's directory: a file
// is made, renamed or removed only there, and outside it only regular files
// are opened, and only for reading, so that no typed path reaches anything
// else (not even a device). Notes every file put in place.
class Sandbox final : public FileCalls {
 public:
  explicit Sandbox(const fs::path& root) : root_(fs::canonical(root)) {}

  int Open(const char* path, int flags, mode_t mode) const override {
    const bool writes = (flags & (O_CREAT | O_WRONLY | O_RDWR | O_TRUNC)) != 0;
    if (!Inside(path) && (writes || !IsRegularFile(path))) return Refuse();
    return SystemFileCalls().Open(path, flags, mode);
  }
  ssize_t Write(int fd, const void* data, size_t size) const override {
    return SystemFileCalls().Write(fd, data, size);
  }
  int Sync(int fd) const override { return SystemFileCalls().Sync(fd); }
  int Close(int fd) const override { return SystemFileCalls().Close(fd); }
  int Rename(const char* from, const char* to) const override {
    if (!Inside(from) || !Inside(to)) return Refuse();
    const int result = SystemFileCalls().Rename(from, to);
    if (result == 0) saved_.emplace_back(to);
    return result;
  }
  int Unlink(const char* path) const override { return Inside(path) ? SystemFileCalls().Unlink(path) : Refuse(); }

  // The files put in place since the last call.
  std::vector<std::string> TakeSaved() const { return std::exchange(saved_, {}); }

 private:
  static int Refuse() {
    errno = EACCES;
    return -1;
  }
  static bool IsRegularFile(const char* path) {
    struct stat info;
    return stat(path, &info) == 0 && S_ISREG(info.st_mode);
  }
  bool Inside(const char* path) const {
    std::error_code error;
    const fs::path folder = fs::weakly_canonical(fs::path(path).parent_path(), error);
    if (error) return false;
    const auto [end, rest] = std::mismatch(root_.begin(), root_.end(), folder.begin(), folder.end());
    return end == root_.end();
  }

  fs::path root_;
  mutable std::vector<std::string> saved_;
};

void ExpectImageInvariants(Program& program) {
  const RadioImage& image = program.Image();
  const WorkingCopies& working = program.Working();
  ASSERT_TRUE(testing::FollowsImageRules(image));
  for (int c = 0; c < image.ChannelCount(); ++c) {
    EXPECT_LT(channel::kGroupIndex.Read(image.Channel(c)), image.GroupCount()) << c;
  }
  EXPECT_EQ(working.WorkingHeader[header::kChannelCount.offset], image.ChannelCount());
  EXPECT_EQ(working.WorkingHeader[header::kGroupCount.offset], image.GroupCount());
  EXPECT_LT(channel::kGroupIndex.Read(working.WorkingChannel), image.GroupCount());
  EXPECT_LT(working.CurrentChannelIndex, image.ChannelCount());
}

// A file the program saved is a data file unless it is the configuration.
// True for a data file.
bool ExpectDataFileLoads(const std::string& path) {
  std::string leaf = fs::path(path).filename().string();
  std::transform(leaf.begin(), leaf.end(), leaf.begin(), [](unsigned char c) { return std::toupper(c); });
  if (leaf == "PELKOVA.CFG") return false;
  std::ifstream in(path, std::ios::binary);
  const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  RadioImage image;
  FieldMaskBits mask{};
  EXPECT_EQ(DecodeDataFile(bytes, image, mask), kDataFileOk) << path << " does not load again";
  return true;
}

struct MonkeyTally {
  uint64_t typed = 0;
  int sessions = 0;
  int quits = 0;
  int signals = 0;
  int wake_ups = 0;
  int data_files = 0;
};

MonkeyTally RunMonkey(uint64_t seed, uint64_t keys) {
  const fs::path bin = fs::path(PELKOVA_MESSAGE_FILE).parent_path();
  const testing::TempDirectory directory;
  const Sandbox sandbox(directory.Path());
  const DosFiles files(directory.Path().string(), sandbox);
  // No serial device is ever reached: every port names a file that is not
  // there. What the program keeps on its own stays in the directory too.
  const std::string missing_port = directory.Join("no-such-port");
  const std::string backups = directory.Join("backups");
  const std::vector<BiosKey> decoder_keys = DecoderKeys();
  std::mt19937_64 random(seed);
  const auto uniform = [&random](size_t n) { return std::uniform_int_distribution<size_t>(0, n - 1)(random); };
  SettableClock clock;
  MonkeyTally tally;

  // After a failure the rest would only repeat it.
  while (tally.typed < keys && !::testing::Test::HasFailure()) {
    ++tally.sessions;
    // With an access pattern a link run opens the missing port; without, it does not start.
    const bool access = uniform(2) == 0;
    MemoryConsole console;
    Program program(Host{console, clock, files,
                         [&](const char* name) -> const char* {
                           const std::string_view setting(name);
                           if (setting.starts_with("PELKOVA_COM")) return missing_port.c_str();
                           if (setting == "PELKOVA_ACCESS" && access) return "0123456789AB";
                           if (setting == "PELKOVA_BACKUPS") return backups.c_str();
                           return nullptr;
                         }},
                    (bin / "PELKOVA.EXE").string(), {});
    if (!program.Startup()) {
      ADD_FAILURE() << "the program did not start";
      return tally;
    }
    int waits_for_a_key = 0;
    console.SetWaitHook([&](const WaitRequest& request) {
      clock.Advance(static_cast<uint64_t>(request.timeout_ms >= 0 ? request.timeout_ms : 500) * 1'000'000ull);
      if (!testing::FollowsImageRules(program.Image())) {
        ADD_FAILURE() << "seed " << seed << ", after key " << tally.typed << ": the image breaks the rules";
        throw ConsoleScriptEnded();
      }
      for (const std::string& saved : sandbox.TakeSaved()) {
        SCOPED_TRACE("seed " + std::to_string(seed) + ", after key " + std::to_string(tally.typed));
        tally.data_files += ExpectDataFileLoads(saved) ? 1 : 0;
      }
      if (console.KeysLeft() > 0) {
        if (++waits_for_a_key > kMostWaitsForAKey) {
          ADD_FAILURE() << "seed " << seed << ": key " << tally.typed << " not taken in " << kMostWaitsForAKey
                        << " waits";
          throw ConsoleScriptEnded();
        }
        return true;
      }
      waits_for_a_key = 0;
      if (tally.typed == keys) throw ConsoleScriptEnded();
      const size_t event = uniform(10000);
      if (event < kSignalsPer10000) {
        ++tally.signals;
        throw HostShutdown(kSignals[uniform(std::size(kSignals))]);
      }
      if (event < kSignalsPer10000 + kWakeUpsPer10000) {
        ++tally.wake_ups;
        return true;
      }
      if (uniform(100) < kProgramKeysPercent) {
        console.PushKeyCode(kProgramKeys[uniform(std::size(kProgramKeys))]);
      } else {
        console.PushKey(decoder_keys[uniform(decoder_keys.size())]);
      }
      ++tally.typed;
      return true;
    });
    try {
      program.Run();
      ++tally.quits;
    } catch (const HostShutdown&) {
      // Ended as main ends it: what was printed is still told.
      program.PrinterReport();
    } catch (const ConsoleScriptEnded&) {
      // All keys typed, or a failure already told.
    }
    SCOPED_TRACE("seed " + std::to_string(seed) + ", session " + std::to_string(tally.sessions));
    ExpectImageInvariants(program);
    for (const std::string& saved : sandbox.TakeSaved()) tally.data_files += ExpectDataFileLoads(saved) ? 1 : 0;
  }
  return tally;
}

uint64_t Setting(const char* name, uint64_t otherwise) {
  const char* value = std::getenv(name);
  return value != nullptr && *value != '\0' ? std::strtoull(value, nullptr, 10) : otherwise;
}

TEST(ProgramMonkeyTest, RandomKeysNeverBreakTheProgramOrTheImage) {
  const uint64_t seed = Setting("PELKOVA_MONKEY_SEED", 1);
  const uint64_t keys = Setting("PELKOVA_MONKEY_KEYS", kShortRunKeys);
  const MonkeyTally tally = RunMonkey(seed, keys);
  std::printf("seed %llu: %llu keys, %d runs (%d quit, %d signalled), %d wake-ups, %d data files saved\n",
              static_cast<unsigned long long>(seed), static_cast<unsigned long long>(tally.typed), tally.sessions,
              tally.quits, tally.signals, tally.wake_ups, tally.data_files);
  EXPECT_EQ(tally.typed, keys);
  // The keys reach the saves and the ends of a run, so that the checks above prove something.
  EXPECT_GT(tally.data_files, 0);
  EXPECT_GT(tally.quits, 0);
  EXPECT_GT(tally.signals, 0);
}

}  // namespace
}  // namespace pelkova
