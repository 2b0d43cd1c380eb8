#pragma once
// A whole reading or programming of a radio, without the screen: the access
// check, the control actions with their status polls, and the image moved in
// 32-byte blocks through the radio's data window. With backups on, what comes
// from the radio is kept before anything can be lost, and a program run
// writes only the blocks that differ from what the radio holds. Every block
// written is read back. The outcome is LinkAbort and, for a link failure,
// what failed.

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "link/access_pattern.h"
#include "link/frame.h"
#include "link/frame_link.h"
#include "link/link_backups.h"
#include "link/link_failure.h"
#include "link/serial_driver.h"
#include "params/radio_image.h"
#include "platform/clock.h"

namespace pelkova {

// LinkAbort: the result of a whole run.
namespace link_abort {
inline constexpr int kNone = 0;
inline constexpr int kLinkFailure = 1;
inline constexpr int kTooLarge = 5;
}  // namespace link_abort

// Control bytes of the radio's control register.
namespace radio_control {
inline constexpr uint8_t kFinish = 0x00;  // no status is awaited
inline constexpr uint8_t kOpenAccess = 0x04;
inline constexpr uint8_t kEndRead = 0x05;
inline constexpr uint8_t kFetchBlock = 0x40;  // the selected block into the data window
inline constexpr uint8_t kStoreBlock = 0x60;  // the data window into the selected block
}  // namespace radio_control

inline constexpr size_t kBlockSize = 32;
// The radio's memory: an image fills at most 63 of its 64 blocks.
inline constexpr int kMemoryBlocks = 64;
inline constexpr size_t kMemorySize = kBlockSize * kMemoryBlocks;
// The UART divisor of the radio's line: about 10473 baud.
inline constexpr uint16_t kLinkDivisor = 11;

// What a radio answers to the identification request.
using RadioIdentification = std::array<uint8_t, kAccessPatternSize>;

// The blocks that hold the first min(T, 2000) bytes of the image: 1 to 63.
int BlockCount(const RadioImage& image);
// done of total as a whole percent, halves up.
int Percent(int done, int total);

// What a radio held when a program run began: the blocks its image takes,
// or every block of its memory when it holds none.
struct RadioMemory {
  std::array<uint8_t, kMemorySize> bytes{};
  int blocks = 0;  // read, from block 0

  std::span<const uint8_t> Read() const { return std::span<const uint8_t>(bytes).first(kBlockSize * blocks); }
  bool HoldsImage() const { return FindImageFault(Read()) == ImageFault::kNone; }
};

// The blocks of the image a program run stores, in order: every one, or,
// when what the radio holds is known, only those whose bytes differ from
// it (a block the read did not reach counts as differing).
std::vector<int> BlocksToStore(const RadioImage& image, const RadioMemory* held);

// How a program run may be narrowed or widened from the command line.
struct ProgramChoices {
  bool all_blocks = false;  // store every block, even those the radio holds already
  bool verify = true;       // read each stored block back
};

class RadioTransfer {
 public:
  // The figure in percent after each block.
  using Progress = std::function<void(int percent)>;

  explicit RadioTransfer(SerialDriver& driver, LinkBackups backups = {})
      : driver_(driver), frames_(driver), backups_(std::move(backups)) {}

  int LinkAbort() const { return link_abort_; }
  void SetLinkAbort(int code) { link_abort_ = code; }
  // What made the run a link failure.
  const LinkFailure& Failure() const { return failure_; }
  FrameLink& Frames() { return frames_; }

  const std::string& BackupsFolder() const { return backups_.folder; }
  // The backup this run wrote; empty when it wrote none.
  const std::string& BackupPath() const { return backup_path_; }
  // Why the backup of a read could not be written (errno); 0 when it was,
  // or when backups are off. A read whose backup failed still brought the image in.
  int BackupError() const { return backup_error_; }
  // The blocks a completed program run stored and read back, of BlockCount.
  int BlocksWritten() const { return blocks_written_; }

  // A new run: nothing has failed yet.
  void StartRun();
  // Makes the run a link failure. Everything after the first failure of a
  // run follows from it, so only the first one is kept.
  void Fail(LinkFailure failure);
  // With backups on, makes their folder ready; a run whose backups could
  // not be written fails here, before the port is opened.
  void PrepareBackups();

  // A new run with its trace. 0, or the system's reason the trace cannot be
  // written: the run goes on without it.
  int BeginRun(RunKind kind);
  // The run's outcome into its trace.
  void EndRun();
  // The start of every run: the access setting, the backups folder, then
  // COM port and the radio's access check. Fails the run at the first that
  // is missing.
  void Connect(const AccessSetting& access, int port);
  // Opens COM port and passes the radio's access check.
  void OpenLink(int port, const AccessPattern& pattern);
  // Opens COM port and asks the radio there who it is, without the access
  // check; the run fails when the port cannot be opened or nothing answers.
  void Identify(int port, RadioIdentification& identification);
  // Writes a control byte and, unless it is kFinish, waits for the radio to
  // report the action done within polls status reads.
  void PollControl(uint8_t control, int polls);
  // Six zero bytes into the access register.
  void CloseAccess();
  // Reads the radio's blocks into the image; the block count follows the
  // counts read in blocks 0 and 1. Closes the access at the end. A failure
  // of the link, a block whose bytes may have slid, or a radio that holds
  // nothing that can be an image fails the run, and the image is as it was.
  // With backups on, a read that completes is kept as it came.
  void ReadImage(RadioImage& image, const Progress& progress);
  // Programs the image into the radio. With backups on, the radio's memory
  // is read and kept first, and only the blocks that differ from it are
  // stored (every block, unless it holds an image whose checksum holds); a
  // read that fails or may have slid bytes, or a backup that fails, ends the
  // run before anything is stored.
  // Then every block stored is read back and compared.
  void ProgramImage(const RadioImage& image, const Progress& progress, ProgramChoices choices = {});
  // A program run as the user starts one: an image too large for the radio
  // is refused; otherwise starting runs, today's date and the checksum go
  // into the image, and the image is programmed.
  void ProgramDated(RadioImage& image, const Clock& clock, const std::function<void()>& starting,
                    const Progress& progress, ProgramChoices choices = {});

  // The parts of a program run. Each block is stored before the next is
  // sent; stored runs after each one.
  void StoreBlocks(const RadioImage& image, std::span<const int> blocks, const std::function<void()>& stored);
  // Reads each block back; the first byte that differs from the image fails
  // the run, and so does a block whose bytes may have slid.
  void VerifyBlocks(const RadioImage& image, std::span<const int> blocks, const std::function<void()>& verified);
  // The finish control that ends a program run; no status is awaited.
  void FinishRun();

 private:
  // done and total blocks of a read after each block.
  using BlockProgress = std::function<void(int done, int total)>;
  // total: the blocks to read, from what blocks 0 and 1 brought.
  using BlockTotal = std::function<int(std::span<const uint8_t> read)>;

  // The block the next fetch or store works on. A radio that did not take
  // the number would fetch or store the block selected before.
  void SelectBlock(int block);
  // Fetches one block into the transfer buffer.
  void FetchBlock(int block);
  // What ReadBlocks brought: how many blocks came, and the first of them
  // whose bytes the frames could not place for certain.
  struct BlocksRead {
    int blocks = 0;
    std::optional<LinkStep> unplaced;
  };
  // Reads blocks into memory until total says there are no more. A block
  // lands in memory even when it failed. One whose bytes may have slid is
  // read on as any other, so that the radio sees the read it always does.
  BlocksRead ReadBlocks(std::span<uint8_t> memory, LinkStep::Kind step, const BlockTotal& total,
                        const BlockProgress& progress);
  // What the radio holds, for the backup and the comparison.
  void ReadMemory(RadioMemory& memory, const BlockProgress& progress);
  void SaveBeforeProgram(const RadioMemory& memory);
  // The failure that LinkError stands for at the current step.
  void FailFrame();

  SerialDriver& driver_;
  FrameLink frames_;
  LinkBackups backups_;
  int link_abort_ = link_abort::kNone;
  LinkStep step_;
  LinkFailure failure_;
  std::string backup_path_;
  int backup_error_ = 0;
  int blocks_written_ = 0;
};

}  // namespace pelkova
