#include "link/radio_transfer.h"

#include <algorithm>
#include <utility>

#include "params/nearest.h"
#include "platform/date_time.h"

namespace pelkova {
namespace {

// Commands and addresses of the radio's registers; every address is 2 bytes.
constexpr size_t kAddressBytes = 2;
constexpr uint8_t kIdentificationCommand = 0;
constexpr uint8_t kAccessCommand = 1;
constexpr uint8_t kControlCommand = 2;
constexpr uint32_t kControlAddress = 0;  // write: control byte; read: 2 status bytes
constexpr uint32_t kBlockNumberAddress = 1;
constexpr uint32_t kDataWindowAddress = 2;
constexpr uint16_t kStatusBytes = 2;
constexpr uint8_t kActionDone = 0x80;  // in the first status byte

constexpr int kWriteTries = 3;
constexpr uint16_t kReadTries = 3;
constexpr uint16_t kAccessReadTries = 4;
constexpr int kOpenAccessPolls = 17;
constexpr int kBlockActionPolls = 34;
constexpr int kStorePolls = 100;
constexpr int kFinishPolls = 17;

// The most blocks an image takes.
constexpr int kMostImageBlocks = static_cast<int>((kProgramSizeLimit - 1) / kBlockSize + 1);

int BlocksFor(size_t total_size) {
  return static_cast<int>((std::min(total_size, kProgramSizeLimit) - 1) / kBlockSize + 1);
}

// The blocks of the image the counts in read (blocks 0 and 1) give.
int ImageBlocks(std::span<const uint8_t> read) {
  return BlocksFor(TotalSizeFor(header::kChannelCount.Read(read), header::kGroupCount.Read(read)));
}

std::span<const uint8_t> BlockOf(std::span<const uint8_t> bytes, int block) {
  return bytes.subspan(kBlockSize * static_cast<size_t>(block), kBlockSize);
}

// One figure over a whole program run: the blocks read, stored and read
// back. How many of each becomes known only as the run goes, so the figure
// never goes back when the plan grows.
class RunFigure {
 public:
  explicit RunFigure(const RadioTransfer::Progress& progress) : progress_(progress) {}
  void Plan(int units) { total_ = std::max(units, 1); }
  void Step() {
    ++done_;
    shown_ = std::max(shown_, std::min(Percent(done_, total_), 100));
    progress_(shown_);
  }
  int Done() const { return done_; }

 private:
  const RadioTransfer::Progress& progress_;
  int total_ = 1;
  int done_ = 0;
  int shown_ = 0;
};

bool ChecksumHolds(const RadioMemory& memory) {
  if (!memory.HoldsImage()) return false;
  RadioImage held;
  std::ranges::copy(memory.Read(), held.Bytes().begin());
  return held.ComputeChecksum(false);
}

}  // namespace

int BlockCount(const RadioImage& image) { return BlocksFor(image.TotalSize()); }

int Percent(int done, int total) { return static_cast<int>(Nearest(100.0 / total * done)); }

std::vector<int> BlocksToStore(const RadioImage& image, const RadioMemory* held) {
  std::vector<int> blocks;
  for (int block = 0; block < BlockCount(image); ++block) {
    const std::span<const uint8_t> data = BlockOf(image.Bytes(), block);
    if (held == nullptr || block >= held->blocks || !std::ranges::equal(data, BlockOf(held->bytes, block))) {
      blocks.push_back(block);
    }
  }
  return blocks;
}

void RadioTransfer::StartRun() {
  link_abort_ = link_abort::kNone;
  step_ = {};
  failure_ = {};
  backup_path_.clear();
  backup_error_ = 0;
  blocks_written_ = 0;
}

void RadioTransfer::PrepareBackups() {
  if (link_abort_ != link_abort::kNone) return;
  switch (backups_.state) {
    case LinkBackups::State::kOff: break;
    case LinkBackups::State::kNoFolder: Fail({.cause = FailureCause::kNoBackupFolder}); break;
    case LinkBackups::State::kOn:
      if (const int error = backups_.prepare(); error != 0) {
        Fail({.cause = FailureCause::kBackupFolderNotWritable, .code = error, .path = backups_.folder});
      }
      break;
  }
}

void RadioTransfer::Fail(LinkFailure failure) {
  if (link_abort_ != link_abort::kNone) return;
  link_abort_ = link_abort::kLinkFailure;
  failure_ = std::move(failure);
}

void RadioTransfer::FailFrame() {
  LinkFailure failure{.cause = FailureCause::kNotDone, .step = step_};
  switch (frames_.LinkError()) {
    case link_error::kNone:  // only the status polls ran out
      break;
    case link_error::kNoReply:
      // Nothing came back to the first request of the run: nothing answers on the line.
      failure.cause = step_.kind == LinkStep::Kind::kIdentification ? FailureCause::kNoAnswer : FailureCause::kNoReply;
      break;
    case link_error::kNoDataByte: failure.cause = FailureCause::kDataMissing; break;
    default:
      failure.cause = FailureCause::kErrorReply;
      failure.code = RadioErrorCode(frames_.LinkError());
      break;
  }
  Fail(std::move(failure));
}

int RadioTransfer::BeginRun(RunKind kind) {
  StartRun();
  return driver_.Trace().StartRun(kind);
}

void RadioTransfer::EndRun() { driver_.Trace().EndRun(link_abort_); }

void RadioTransfer::Connect(const AccessSetting& access, int port) {
  switch (access.state) {
    case AccessSetting::State::kUnset: Fail({.cause = FailureCause::kAccessUnset}); break;
    case AccessSetting::State::kMalformed: Fail({.cause = FailureCause::kAccessMalformed}); break;
    case AccessSetting::State::kValid:
      PrepareBackups();
      if (link_abort_ == link_abort::kNone) OpenLink(port, access.pattern);
      break;
  }
}

void RadioTransfer::Identify(int port, RadioIdentification& identification) {
  if (const int error = driver_.OpenSerialPort(port, kLinkDivisor); error != 0) {
    frames_.SetLinkError(link_error::kNoReply);
    Fail({.cause = FailureCause::kPortNotOpened, .code = error, .port = port, .device = driver_.DevicePath(port)});
    return;
  }
  step_ = {.kind = LinkStep::Kind::kIdentification};
  frames_.ReadBlock(kIdentificationCommand, kAddressBytes, 0, kAccessPatternSize, kAccessPatternSize, kAccessReadTries);
  if (frames_.LinkError() != link_error::kNone) {
    FailFrame();
    return;
  }
  const std::span<const uint8_t> answer = frames_.TransferBuffer().first(kAccessPatternSize);
  std::copy(answer.begin(), answer.end(), identification.begin());
}

void RadioTransfer::OpenLink(int port, const AccessPattern& pattern) {
  RadioIdentification identification{};
  Identify(port, identification);
  if (link_abort_ != link_abort::kNone) return;
  step_ = {.kind = LinkStep::Kind::kAccessCheck};
  const std::span<uint8_t> buffer = frames_.TransferBuffer();
  std::copy(pattern.begin(), pattern.end(), buffer.begin());
  frames_.SendCommand(kAccessCommand, kAddressBytes, 0, kAccessPatternSize, 0, kWriteTries);
  frames_.ReadBlock(kAccessCommand, kAddressBytes, 0, kAccessPatternSize, kAccessPatternSize, kAccessReadTries);
  if (frames_.LinkError() != link_error::kNone) {
    FailFrame();
  } else if (!std::equal(pattern.begin(), pattern.end(), buffer.begin())) {
    frames_.SetLinkError(link_error::kNoReply);
    Fail({.cause = FailureCause::kAccessRefused, .step = step_});
  } else {
    PollControl(radio_control::kOpenAccess, kOpenAccessPolls);
  }
}

void RadioTransfer::PollControl(uint8_t control, int polls) {
  if (link_abort_ != link_abort::kNone) return;
  frames_.TransferBuffer()[0] = control;
  frames_.SendCommand(kControlCommand, kAddressBytes, kControlAddress, 1, 0, kWriteTries);
  if (control == radio_control::kFinish) return;
  if (frames_.LinkError() != link_error::kNone) FailFrame();
  bool finished = false;
  for (int left = polls; link_abort_ == link_abort::kNone && !finished; --left) {
    frames_.ReadBlock(kControlCommand, kAddressBytes, kControlAddress, kStatusBytes, kStatusBytes, kReadTries);
    finished = frames_.TransferBuffer()[0] >= kActionDone;
    if (left == 0 || frames_.LinkError() != link_error::kNone) FailFrame();
  }
}

void RadioTransfer::CloseAccess() {
  const std::span<uint8_t> buffer = frames_.TransferBuffer();
  std::fill_n(buffer.begin(), kAccessPatternSize, 0);
  frames_.SendCommand(kAccessCommand, kAddressBytes, 0, kAccessPatternSize, 0, kWriteTries);
}

void RadioTransfer::SelectBlock(int block) {
  frames_.TransferBuffer()[0] = static_cast<uint8_t>(block);
  frames_.SendCommand(kControlCommand, kAddressBytes, kBlockNumberAddress, 1, 0, kWriteTries);
  if (frames_.LinkError() != link_error::kNone) FailFrame();
}

void RadioTransfer::FetchBlock(int block) {
  SelectBlock(block);
  PollControl(radio_control::kFetchBlock, kBlockActionPolls);
  frames_.ReadBlock(kControlCommand, kAddressBytes, kDataWindowAddress, kBlockSize, kBlockSize, kReadTries);
  if (frames_.LinkError() != link_error::kNone) FailFrame();
}

RadioTransfer::BlocksRead RadioTransfer::ReadBlocks(std::span<uint8_t> memory, LinkStep::Kind step,
                                                    const BlockTotal& total, const BlockProgress& progress) {
  BlocksRead read;
  int blocks = 1;
  int block = 0;
  while (link_abort_ == link_abort::kNone && block < blocks) {
    // Until block 1 has brought the radio's counts, its size is not known.
    step_ = {.kind = step, .block = block + 1, .blocks = block > 1 ? blocks : 0};
    FetchBlock(block);
    if (link_abort_ == link_abort::kNone && !frames_.BytesPlaced() && !read.unplaced) read.unplaced = step_;
    const std::span<const uint8_t> data = frames_.TransferBuffer().first(kBlockSize);
    std::copy(data.begin(), data.end(), memory.subspan(kBlockSize * block, kBlockSize).begin());
    // NC and NG arrive in block 1; a radio may hold more than the image did.
    if (block <= 1) blocks = total(memory);
    ++block;
    progress(block, blocks);
  }
  read.blocks = block;
  return read;
}

void RadioTransfer::ReadImage(RadioImage& image, const Progress& progress) {
  RadioImage received = image;
  const BlocksRead read = ReadBlocks(received.Bytes(), LinkStep::Kind::kBlock, ImageBlocks,
                                     [&progress](int done, int total) { progress(Percent(done, total)); });
  step_ = {.kind = LinkStep::Kind::kEndOfRead};
  PollControl(radio_control::kEndRead, kBlockActionPolls);
  PollControl(radio_control::kFinish, kFinishPolls);
  CloseAccess();
  // Bytes that may have slid may not be what the radio holds, whatever the
  // checksum says: one slid block in 65 536 keeps a checksum that holds.
  if (read.unplaced) Fail({.cause = FailureCause::kDataMissing, .step = *read.unplaced});
  // A read cut short leaves the image as it was: the blocks that came would
  // lie over the old ones, half one radio and half another, and could be
  // saved or programmed as if they were either.
  if (link_abort_ != link_abort::kNone) return;
  // A blank or erased radio answers like any other: only what it holds tells.
  if (FindImageFault(received.Bytes().first(kBlockSize * static_cast<size_t>(read.blocks))) != ImageFault::kNone) {
    Fail({.cause = FailureCause::kNoRadioData});
    return;
  }
  image = received;
  // Before anything on the screen can touch it.
  if (backups_.state == LinkBackups::State::kOn) {
    backup_error_ = backups_.save_image(BackupKind::kRead, image, backup_path_);
  }
}

void RadioTransfer::ReadMemory(RadioMemory& memory, const BlockProgress& progress) {
  // A radio that holds no image is kept whole: which of its bytes matter is unknown.
  const auto total = [](std::span<const uint8_t> read) {
    const bool image = FindImageFault(read.first(kBlockSize * kMostImageBlocks)) == ImageFault::kNone;
    return image ? ImageBlocks(read) : kMemoryBlocks;
  };
  const BlocksRead read = ReadBlocks(memory.bytes, LinkStep::Kind::kBackupRead, total, progress);
  memory.blocks = read.blocks;
  // Kept, slid bytes would stand for what the radio held, and the comparison
  // would leave out a block for them.
  if (read.unplaced) Fail({.cause = FailureCause::kDataMissing, .step = *read.unplaced});
}

void RadioTransfer::SaveBeforeProgram(const RadioMemory& memory) {
  int error = 0;
  if (memory.HoldsImage()) {
    RadioImage held;
    std::ranges::copy(memory.Read(), held.Bytes().begin());
    error = backups_.save_image(BackupKind::kBeforeProgram, held, backup_path_);
  } else {
    error = backups_.save_memory(memory.bytes, backup_path_);
  }
  if (error != 0) Fail({.cause = FailureCause::kBackupNotWritten, .code = error, .path = backups_.folder});
}

void RadioTransfer::StoreBlocks(const RadioImage& image, std::span<const int> blocks,
                                const std::function<void()>& stored) {
  const int total = BlockCount(image);
  for (size_t i = 0; link_abort_ == link_abort::kNone && i < blocks.size(); ++i) {
    const int block = blocks[i];
    step_ = {.kind = LinkStep::Kind::kBlock, .block = block + 1, .blocks = total};
    SelectBlock(block);
    std::ranges::copy(BlockOf(image.Bytes(), block), frames_.TransferBuffer().begin());
    frames_.SendCommand(kControlCommand, kAddressBytes, kDataWindowAddress, kBlockSize, 0, kWriteTries);
    if (frames_.LinkError() != link_error::kNone) FailFrame();
    step_.kind = LinkStep::Kind::kStoreStatus;
    PollControl(radio_control::kStoreBlock, kStorePolls);
    stored();
  }
}

void RadioTransfer::VerifyBlocks(const RadioImage& image, std::span<const int> blocks,
                                 const std::function<void()>& verified) {
  const int total = BlockCount(image);
  for (size_t i = 0; link_abort_ == link_abort::kNone && i < blocks.size(); ++i) {
    const int block = blocks[i];
    step_ = {.kind = LinkStep::Kind::kVerify, .block = block + 1, .blocks = total};
    FetchBlock(block);
    // Bytes that slid could hide a byte stored wrong, or make a sound store look wrong.
    if (link_abort_ == link_abort::kNone && !frames_.BytesPlaced()) {
      Fail({.cause = FailureCause::kDataMissing, .step = step_});
    }
    if (link_abort_ != link_abort::kNone) break;
    const std::span<const uint8_t> sent = BlockOf(image.Bytes(), block);
    const auto differs = std::ranges::mismatch(frames_.TransferBuffer().first(kBlockSize), sent).in2;
    if (differs != sent.end()) {
      const auto at = static_cast<int>(kBlockSize) * block + static_cast<int>(differs - sent.begin());
      Fail({.cause = FailureCause::kMemoryDiffers, .step = step_, .code = at, .path = backup_path_});
    }
    verified();
  }
}

void RadioTransfer::FinishRun() { PollControl(radio_control::kFinish, kFinishPolls); }

void RadioTransfer::ProgramImage(const RadioImage& image, const Progress& progress, ProgramChoices choices) {
  const int total = BlockCount(image);
  RunFigure figure(progress);
  std::vector<int> blocks;
  if (backups_.state == LinkBackups::State::kOn) {
    // Until the read and the comparison tell, every block is counted as read and written.
    RadioMemory held;
    ReadMemory(held, [&figure, total](int, int read) {
      figure.Plan(read + 2 * total);
      figure.Step();
    });
    if (link_abort_ != link_abort::kNone) return;
    SaveBeforeProgram(held);
    if (link_abort_ != link_abort::kNone) return;
    // A byte changed on the line could make a block that differs look the
    // same, and it would be neither stored nor read back: the comparison
    // counts only when the checksum of the image read shows the read sound.
    blocks = BlocksToStore(image, choices.all_blocks || !ChecksumHolds(held) ? nullptr : &held);
  } else {
    blocks = BlocksToStore(image, nullptr);
  }
  figure.Plan(figure.Done() + (choices.verify ? 2 : 1) * static_cast<int>(blocks.size()));
  StoreBlocks(image, blocks, [&figure] { figure.Step(); });
  if (choices.verify) VerifyBlocks(image, blocks, [&figure] { figure.Step(); });
  FinishRun();
  // Nothing to store is a run too; it ends as any other does.
  if (blocks.empty() && link_abort_ == link_abort::kNone) progress(100);
  if (link_abort_ == link_abort::kNone) blocks_written_ = static_cast<int>(blocks.size());
}

void RadioTransfer::ProgramDated(RadioImage& image, const Clock& clock, const std::function<void()>& starting,
                                 const Progress& progress, ProgramChoices choices) {
  if (link_abort_ != link_abort::kNone) return;
  if (image.TotalSize() >= kProgramSizeLimit) {
    SetLinkAbort(link_abort::kTooLarge);
    return;
  }
  starting();
  header::kDate.Write(image.Bytes(), PackDate(RecordOf(clock.Now())));
  image.ComputeChecksum(true);
  ProgramImage(image, progress, choices);
}

}  // namespace pelkova
