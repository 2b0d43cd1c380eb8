#include "tests/support/link_soak.h"

#include <algorithm>
#include <cstdio>
#include <random>

#include "forms/message_box.h"
#include "link/radio_link.h"
#include "link/radio_transfer.h"
#include "messages/help_viewer.h"
#include "messages/key_reader.h"
#include "platform/date_time.h"
#include "platform/terminal/memory_console.h"
#include "tests/support/image_rules.h"
#include "tests/support/message_file_fixture.h"
#include "tests/support/simulated_link.h"

namespace pelkova::testing {
namespace {

constexpr std::string_view kChecksumText = "Wrong checksum.";
constexpr DosDateTime kToday{2024, 5, 17, 10, 30, 0, 0};
// A clean 63-block run takes a few seconds of line time. Every byte of every
// reply has its tries, each of them a time-out and a break of about 0.4 s,
// so a radio that sends one byte and then breaks off, again and again, can
// stretch a run to a little over two hours; one longer than this is stuck.
constexpr uint64_t kLongestRunNs = 4 * 3600 * 1'000'000'000ull;
// Boxes one run may show: the checksum warning is the only one.
constexpr int kMostBoxes = 4;

struct OutcomeText {
  SoakOutcome outcome;
  std::string_view name;
};
constexpr std::array<OutcomeText, kSoakOutcomes> kOutcomeNames{{
    {SoakOutcome::kReadExact, "read: the radio's image"},
    {SoakOutcome::kReadWarned, "read: damaged, and the checksum warning said so"},
    {SoakOutcome::kReadPowerOnChannel, "read: byte 15 changed, which no checksum covers"},
    {SoakOutcome::kReadNoRadioData, "read: no image in the radio, the image as before"},
    {SoakOutcome::kReadFailedKept, "read failed: the image as before"},
    {SoakOutcome::kProgramExact, "program: the radio holds the image"},
    {SoakOutcome::kProgramFailed, "program failed, and said so"},
    {SoakOutcome::kProgramTooLarge, "program refused: image too large"},
    {SoakOutcome::kProgramBackupDamaged, "program: backup damaged on the line, its checksum shows it"},
    {SoakOutcome::kProgramBackupPowerOnChannel, "program: backup's byte 15 changed, which no checksum covers"},
    {SoakOutcome::kProgramRawBackupDamaged, "program: raw backup (no image) damaged on the line"},
    {SoakOutcome::kReadSilentDamage, "DEFECT read: other data, no warning"},
    {SoakOutcome::kReadFailedChanged, "DEFECT read failed, and the image changed"},
    {SoakOutcome::kImplausibleImage, "DEFECT image breaks the plausibility rules"},
    {SoakOutcome::kProgramSilentDamage, "DEFECT program: the radio holds other data"},
    {SoakOutcome::kProgramChangedImage, "DEFECT program changed the image"},
    {SoakOutcome::kStoredWithoutBackup, "DEFECT program stored without its backup"},
    {SoakOutcome::kBackupWrong, "DEFECT backup differs from what came in, unseen"},
    {SoakOutcome::kHung, "DEFECT run did not end in time"},
}};

constexpr bool NamesInOrder() {
  for (size_t i = 0; i < kOutcomeNames.size(); ++i) {
    if (static_cast<size_t>(kOutcomeNames[i].outcome) != i) return false;
  }
  return true;
}
static_assert(NamesInOrder(), "kOutcomeNames is looked up by outcome");

int Uniform(std::mt19937_64& random, int low, int high) {
  return std::uniform_int_distribution<int>(low, high)(random);
}

template <typename T, size_t N>
T Pick(std::mt19937_64& random, const std::array<T, N>& choices) {
  return choices[static_cast<size_t>(Uniform(random, 0, static_cast<int>(N) - 1))];
}

// Memory as radios hold it: stretches of erased bytes, runs of one value
// and varied data, so that a byte lost from a run and one lost from varied
// data both occur.
void FillMemory(std::mt19937_64& random, std::span<uint8_t> bytes) {
  for (size_t at = 0; at < bytes.size(); at += 16) {
    const int kind = Uniform(random, 0, 2);
    const uint8_t value = kind == 0 ? 0xFF : static_cast<uint8_t>(random());
    for (size_t i = at; i < std::min(at + 16, bytes.size()); ++i) {
      bytes[i] = kind == 2 ? static_cast<uint8_t>(random()) : value;
    }
  }
}

// NC and NG at random within the rules; T below the programming limit
// unless too_large.
RadioImage RandomImage(std::mt19937_64& random, bool too_large) {
  RadioImage image;
  FillMemory(random, image.Bytes().first(kRadioMemorySize));
  const int groups = Uniform(random, 1, 16);
  const int most_programmable = static_cast<int>(
      (kProgramSizeLimit - 1 - kHeaderSize - kChecksumSize - kGroupSize * static_cast<size_t>(groups)) / kChannelSize);
  const int channels = too_large ? Uniform(random, most_programmable + 1, 255) : Uniform(random, 1, most_programmable);
  header::kChannelCount.Write(image.Bytes(), channels);
  header::kGroupCount.Write(image.Bytes(), groups);
  image.ComputeChecksum(true);
  return image;
}

constexpr std::array<FaultKind, 9> kReadFaults{
    FaultKind::kLostReply,       FaultKind::kErrorReply,   FaultKind::kLostDataByte,
    FaultKind::kCorruptDataByte, FaultKind::kLateReply,    FaultKind::kEndlessStatus,
    FaultKind::kHangUp,          FaultKind::kCorruptReply, FaultKind::kCutReply,
};
constexpr std::array<FaultKind, 10> kProgramFaults{
    FaultKind::kLostReply, FaultKind::kErrorReply,    FaultKind::kLostDataByte, FaultKind::kCorruptDataByte,
    FaultKind::kLateReply, FaultKind::kEndlessStatus, FaultKind::kHangUp,       FaultKind::kCorruptReply,
    FaultKind::kCutReply,  FaultKind::kWrongStore,
};
constexpr std::array<FrameKind, 8> kReadFrames{
    FrameKind::kAny,     FrameKind::kIdentification, FrameKind::kAccessWrite, FrameKind::kAccessRead,
    FrameKind::kControl, FrameKind::kStatus,         FrameKind::kBlockNumber, FrameKind::kDataRead,
};
// A program run reads too: the radio's memory before, the blocks stored after.
constexpr std::array<FrameKind, 9> kProgramFrames{
    FrameKind::kAny,         FrameKind::kIdentification, FrameKind::kAccessWrite,
    FrameKind::kAccessRead,  FrameKind::kControl,        FrameKind::kStatus,
    FrameKind::kBlockNumber, FrameKind::kDataWrite,      FrameKind::kDataRead,
};
// The radio's own error codes.
constexpr std::array<int, 4> kErrorCodes{1, 2, 3, 17};
// Mostly within the tries, sometimes past them.
constexpr std::array<int, 8> kTimes{1, 1, 1, 2, 2, 3, 4, kForever};

// Line noise mostly flips a bit; now and then a byte arrives as any other.
uint8_t RandomChange(std::mt19937_64& random) {
  if (Uniform(random, 0, 1) == 0) return static_cast<uint8_t>(1 << Uniform(random, 0, 7));
  return static_cast<uint8_t>(Uniform(random, 1, 255));
}

bool OncePerRun(FrameKind frames) {
  return frames == FrameKind::kIdentification || frames == FrameKind::kAccessWrite || frames == FrameKind::kAccessRead;
}

// Aimed at frames the run sends, with only the settings its kind uses, so
// that the fault reads back as it acts.
Fault RandomFault(std::mt19937_64& random, bool program, int blocks) {
  Fault fault;
  fault.kind = program ? Pick(random, kProgramFaults) : Pick(random, kReadFaults);
  fault.frames = program ? Pick(random, kProgramFrames) : Pick(random, kReadFrames);
  if (OncePerRun(fault.frames)) {
    fault.skip = Uniform(random, 0, 1);
  } else {
    if (Uniform(random, 0, 1) == 1) fault.block = Uniform(random, 0, blocks - 1);
    if (Uniform(random, 0, 1) == 1) fault.skip = Uniform(random, 0, fault.block < 0 ? 40 : 3);
  }
  fault.times = Pick(random, kTimes);
  switch (fault.kind) {
    case FaultKind::kErrorReply: fault.error_code = Pick(random, kErrorCodes); break;
    case FaultKind::kLateReply: fault.delay_ms = Uniform(random, 20, 1500); break;
    case FaultKind::kCorruptReply: fault.change = RandomChange(random); break;
    case FaultKind::kLostDataByte:
    case FaultKind::kCutReply: fault.byte_index = Uniform(random, 0, static_cast<int>(kRadioBlockSize) - 1); break;
    case FaultKind::kCorruptDataByte:
    case FaultKind::kWrongStore:
      fault.byte_index = Uniform(random, 0, static_cast<int>(kRadioBlockSize) - 1);
      fault.change = RandomChange(random);
      break;
    default: break;
  }
  return fault;
}

bool SameBytes(std::span<const uint8_t> a, std::span<const uint8_t> b, size_t n) {
  return std::equal(a.begin(), a.begin() + static_cast<std::ptrdiff_t>(n), b.begin());
}

// The link window and the message box on a memory console, as the program
// has them.
struct Screen {
  explicit Screen(MessageStore& store) : messages(store) { status.SetStatus(80, 80); }

  MessageStore& messages;
  MemoryConsole console;
  WindowManager windows{console};
  Window& box_window = windows.CreateWindow(12, 8, 50, 13, "Message");
  StatusLine status{messages, console.Video(), false};
  EditState edit;
  HelpViewer help{windows, messages, status, edit};
  KeyReader key_reader{console, status, help, edit, {[] {}, [this] { console.Wait({}); }}};
  MessageBoxes boxes{windows, key_reader, status, edit, messages, box_window};
};

// Of a read without a warning: the T bytes of the image as the radio holds
// them, or only byte 15 otherwise, which the checksum leaves out because the
// radio itself changes it, or other data.
SoakOutcome ReadResult(std::span<const uint8_t> image, std::span<const uint8_t> radio, size_t total) {
  bool power_on_channel = false;
  for (size_t i = 0; i < total; ++i) {
    if (image[i] == radio[i]) continue;
    if (i != header::kPowerOnChannel.offset) return SoakOutcome::kReadSilentDamage;
    power_on_channel = true;
  }
  return power_on_channel ? SoakOutcome::kReadPowerOnChannel : SoakOutcome::kReadExact;
}

// A bit the radio holds other than the image.
struct Edit {
  size_t at;
  uint8_t bit;
};

// What the radio holds before a program run: other data, an image that
// differs from this one in a few bits (a field edited since it was
// programmed) with a checksum of its own, the image as it was (only the
// date and checksum differ), or nothing (erased or new).
std::vector<Edit> FillBeforeProgram(std::mt19937_64& random, const RadioImage& image, std::span<uint8_t> memory) {
  std::vector<Edit> edits;
  switch (Uniform(random, 0, 3)) {
    case 0: FillMemory(random, memory); break;
    case 1: {
      RadioImage earlier = image;
      // Within the data, and the counts left as they are.
      const size_t within = std::min(image.ImageSize(), memory.size());
      for (int count = Uniform(random, 1, 3); count > 0; --count) {
        Edit edit{static_cast<size_t>(Uniform(random, 0, static_cast<int>(within) - 1)),
                  static_cast<uint8_t>(1 << Uniform(random, 0, 7))};
        if (edit.at == header::kChannelCount.offset || edit.at == header::kGroupCount.offset) continue;
        earlier[edit.at] ^= edit.bit;
        edits.push_back(edit);
      }
      earlier.ComputeChecksum(true);
      std::copy_n(earlier.Bytes().begin(), memory.size(), memory.begin());
      break;
    }
    case 2: std::copy_n(image.Bytes().begin(), memory.size(), memory.begin()); break;
    default: std::fill(memory.begin(), memory.end(), Uniform(random, 0, 1) == 0 ? 0x00 : 0xFF); break;
  }
  return edits;
}

// What the backups of a run were given.
struct Backup {
  bool tried = false;
  bool image = false;          // an image's T bytes, else the raw memory
  std::vector<uint8_t> bytes;  // empty unless one was written
};

// A backup that is not what the radio held: damaged on the line, which its
// checksum shows when it is loaded, or only in byte 15, which no checksum
// covers, or a raw one that nothing can check. An image that differs
// elsewhere and still verifies is a defect.
SoakOutcome DamagedBackup(const Backup& backup, std::span<const uint8_t> held) {
  if (!backup.image) return SoakOutcome::kProgramRawBackupDamaged;
  RadioImage kept;
  std::copy(backup.bytes.begin(), backup.bytes.end(), kept.Bytes().begin());
  if (!kept.ComputeChecksum(false)) return SoakOutcome::kProgramBackupDamaged;
  for (size_t i = 0; i < backup.bytes.size(); ++i) {
    if (backup.bytes[i] != held[i] && i != header::kPowerOnChannel.offset) return SoakOutcome::kBackupWrong;
  }
  return SoakOutcome::kProgramBackupPowerOnChannel;
}

// What a read must leave: with a warning, whatever came; without one, the T
// bytes of the radio's image. After a failure, the image as before; with
// backups on, what came exactly as it came.
SoakOutcome JudgeRead(LinkOutcome outcome, bool warned, const RadioImage& before, const RadioImage& image,
                      std::span<const uint8_t> held, const Backup& backup) {
  if (outcome == LinkOutcome::kCompleted) {
    // A warning stands whatever the data; the program then puts the
    // checksum of what came in in place of the one received.
    if (warned) return SoakOutcome::kReadWarned;
    RadioImage radio;
    std::copy(held.begin(), held.end(), radio.Bytes().begin());
    const SoakOutcome result = ReadResult(image.Bytes(), radio.Bytes(), radio.TotalSize());
    if (backup.tried && !backup.bytes.empty() && !SameBytes(backup.bytes, image.Bytes(), backup.bytes.size())) {
      return SoakOutcome::kBackupWrong;
    }
    return result;
  }
  if (!SameBytes(image.Bytes(), before.Bytes(), kImageBufferSize)) return SoakOutcome::kReadFailedChanged;
  return outcome == LinkOutcome::kNoRadioData ? SoakOutcome::kReadNoRadioData : SoakOutcome::kReadFailedKept;
}

// What a program run must leave: the image as before, or stamped with the
// date and checksum; after a completed run the radio holding every block of
// it; a backup of what the radio held; nothing stored without it.
SoakOutcome JudgeProgram(LinkOutcome outcome, const RadioImage& before, const RadioImage& image,
                         std::span<const uint8_t> held, std::span<const uint8_t> radio, const Backup& backup) {
  // Today's date and the checksum go in once the radio has let the program
  // in, before anything is read or stored.
  RadioImage stamped = before;
  header::kDate.Write(stamped.Bytes(), PackDate(RecordOf(kToday)));
  stamped.ComputeChecksum(true);
  const bool completed = outcome == LinkOutcome::kCompleted;
  const bool is_stamped = SameBytes(image.Bytes(), stamped.Bytes(), kImageBufferSize);
  if (completed ? !is_stamped : !is_stamped && !SameBytes(image.Bytes(), before.Bytes(), kImageBufferSize)) {
    return SoakOutcome::kProgramChangedImage;
  }
  if (backup.tried && backup.bytes.empty() && !SameBytes(radio, held, held.size())) {
    return SoakOutcome::kStoredWithoutBackup;
  }
  const size_t sent = kBlockSize * static_cast<size_t>(BlockCount(image));
  if (completed && !SameBytes(radio, image.Bytes(), sent)) return SoakOutcome::kProgramSilentDamage;
  if (!backup.bytes.empty() && !SameBytes(held, backup.bytes, backup.bytes.size())) return DamagedBackup(backup, held);
  if (outcome == LinkOutcome::kTooLarge) return SoakOutcome::kProgramTooLarge;
  return completed ? SoakOutcome::kProgramExact : SoakOutcome::kProgramFailed;
}

}  // namespace

std::string_view OutcomeName(SoakOutcome outcome) { return kOutcomeNames[static_cast<size_t>(outcome)].name; }

bool IsDefect(SoakOutcome outcome) { return outcome >= SoakOutcome::kReadSilentDamage; }

std::string Describe(const SoakRun& run) {
  std::string text = "seed " + std::to_string(run.seed) + ": " + (run.program ? "program" : "read") + " with ";
  if (run.faults.empty()) text += "no fault";
  for (size_t i = 0; i < run.faults.size(); ++i) {
    if (i > 0) text += "; ";
    text += FaultText(run.faults[i]) + " (hit " + std::to_string(run.faults[i].hits) + ")";
  }
  return text + ": " + std::string(OutcomeName(run.outcome));
}

// The texts the link shows.
LinkSoak::LinkSoak() : texts_(std::make_unique<MessageFileFixture>()) {
  texts_->Load({{11, "Message"},
                {73, std::string(kChecksumText)},
                {80, "main status"},
                {85, "transfer status"},
                {86, "end status"},
                {100, "Connecting..."},
                {101, "\r\nReading..."},
                {102, "\r\nProgramming..."},
                {104, "\r\n     completed"},
                {133, "\r\nRead done."},
                {134, "\r\nProgrammed."},
                {140, "\r\nSpace or Esc."},
                {141, "\r\nNo answer."},
                {145, "\r\nToo large."},
                {159, "Discard the changes?"}});
}

LinkSoak::~LinkSoak() = default;

SoakRun LinkSoak::Run(uint64_t seed) {
  std::mt19937_64 random(seed);
  SoakRun run;
  run.seed = seed;
  run.program = Uniform(random, 0, 1) == 1;
  const bool too_large = run.program && Uniform(random, 0, 19) == 0;

  // Now and then a radio that holds no image: erased, or new from the factory.
  const bool blank = !run.program && Uniform(random, 0, 19) == 0;
  RadioSettings settings;
  settings.busy_polls = Uniform(random, 0, 2);
  settings.erased = blank && Uniform(random, 0, 1) == 1;
  SimulatedLink link(settings);
  link.clock.Set(kToday);
  const RadioImage radio_image = RandomImage(random, false);
  RadioImage image = RandomImage(random, too_large);
  std::vector<Edit> edits;
  if (run.program) {
    edits = FillBeforeProgram(random, image, link.radio.Memory());
  } else if (!blank) {
    std::copy_n(radio_image.Bytes().begin(), kRadioMemorySize, link.radio.Memory().begin());
  }
  const std::vector<uint8_t> held(link.radio.Memory().begin(), link.radio.Memory().end());
  const RadioImage before = image;
  const int fault_count = Uniform(random, 0, 9) == 0 ? 0 : Uniform(random, 1, 3);
  const int blocks = BlockCount(run.program ? image : radio_image);
  for (int i = 0; i < fault_count; ++i) run.faults.push_back(RandomFault(random, run.program, blocks));
  // Noise that flips back a bit the radio holds other than the image: the
  // block then reads as the image has it. Left to chance it would hardly
  // ever meet an edit.
  if (!edits.empty() && Uniform(random, 0, 3) == 0) {
    const Edit& edit = edits[static_cast<size_t>(Uniform(random, 0, static_cast<int>(edits.size()) - 1))];
    Fault fault{.kind = FaultKind::kCorruptDataByte, .frames = FrameKind::kDataRead};
    fault.block = static_cast<int>(edit.at / kBlockSize);
    fault.byte_index = static_cast<int>(edit.at % kBlockSize);
    fault.change = edit.bit;
    run.faults.push_back(fault);
  }
  for (const Fault& fault : run.faults) link.radio.AddFault(fault);

  // Backups on for half the runs, kept here; now and then one that cannot be written.
  Backup backup;
  LinkBackups backups;
  if (Uniform(random, 0, 1) == 1) {
    const int error = Uniform(random, 0, 19) == 0 ? EIO : 0;
    backups = {.state = LinkBackups::State::kOn, .folder = "/soak"};
    backups.prepare = [] { return 0; };
    backups.save_image = [&backup, error](BackupKind, const RadioImage& kept, std::string& path) {
      backup.tried = true;
      backup.image = true;
      if (error != 0) return error;
      backup.bytes.assign(kept.Bytes().begin(), kept.Bytes().begin() + static_cast<long>(kept.TotalSize()));
      path = "/soak/image.DAT";
      return 0;
    };
    backups.save_memory = [&backup, error](std::span<const uint8_t> memory, std::string& path) {
      backup.tried = true;
      if (error != 0) return error;
      backup.bytes.assign(memory.begin(), memory.end());
      path = "/soak/memory.BIN";
      return 0;
    };
  }

  Screen screen(texts_->Store());
  bool warned = false;
  int boxes = 0;
  link.on_key_wait = [&screen] { screen.console.PushKeyCode(key::kSpace); };
  screen.console.SetWaitHook([&](const WaitRequest&) {
    if (++boxes > kMostBoxes) return false;
    warned = warned || screen.console.ScreenText().find(kChecksumText) != std::string::npos;
    screen.console.PushKeyCode(key::kSpace);
    return true;
  });
  RadioLink radio_link(
      {screen.console, screen.windows, screen.status, screen.messages, screen.boxes, screen.edit, screen.box_window},
      link.driver, image, link.clock, {AccessSetting::State::kValid, kDefaultAccessPattern}, backups);

  LinkOutcome outcome = LinkOutcome::kLinkFailure;
  bool ended = true;
  try {
    outcome = run.program ? radio_link.ProgramRadio(0) : radio_link.ReadRadio(0, false);
  } catch (const ConsoleScriptEnded&) {
    ended = false;
  }
  for (size_t i = 0; i < run.faults.size(); ++i) run.faults[i].hits = link.radio.Faults()[i].hits;
  run.link_ns = link.Elapsed();

  if (!ended || run.link_ns > kLongestRunNs) {
    run.outcome = SoakOutcome::kHung;
  } else if (!FollowsImageRules(image)) {
    run.outcome = SoakOutcome::kImplausibleImage;
  } else if (run.program) {
    run.outcome = JudgeProgram(outcome, before, image, held, link.radio.Memory(), backup);
  } else {
    run.outcome = JudgeRead(outcome, warned, before, image, held, backup);
  }
  return run;
}

void SoakTally::Add(const SoakRun& run) {
  ++counts_[static_cast<size_t>(run.outcome)];
  ++runs_;
  if (std::any_of(run.faults.begin(), run.faults.end(), [](const Fault& fault) { return fault.hits > 0; })) {
    ++runs_with_hits_;
  }
  const bool wrong_store = std::any_of(run.faults.begin(), run.faults.end(), [](const Fault& fault) {
    return fault.kind == FaultKind::kWrongStore && fault.hits > 0;
  });
  if (wrong_store && run.outcome == SoakOutcome::kProgramFailed) ++wrong_stores_failed_;
  longest_ns_ = std::max(longest_ns_, run.link_ns);
  if (IsDefect(run.outcome)) defects_.push_back(run);
}

std::string SoakTally::Table() const {
  std::string table;
  char line[160];
  for (const OutcomeText& entry : kOutcomeNames) {
    const int count = Count(entry.outcome);
    if (count == 0 && !IsDefect(entry.outcome)) continue;
    std::snprintf(line, sizeof line, "  %-60s %7d\n", std::string(entry.name).c_str(), count);
    table += line;
  }
  std::snprintf(line, sizeof line,
                "  %d runs, %d with a fault that hit, %d failed after a byte was stored wrong; longest run %.1f s "
                "on the line\n",
                runs_, runs_with_hits_, wrong_stores_failed_, static_cast<double>(longest_ns_) / 1e9);
  return table + line;
}

}  // namespace pelkova::testing
