#include "link/radio_transfer.h"

#include <algorithm>

#include "params/nearest.h"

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

int Percent(int done, int total) { return static_cast<int>(Nearest(100.0 / total * done)); }

}  // namespace

int BlockCount(const RadioImage& image) {
  const size_t meaningful = std::min(image.TotalSize(), kProgramSizeLimit);
  return static_cast<int>((meaningful - 1) / kBlockSize + 1);
}

bool ChecksumVerifies(RadioImage& image) {
  return image.TotalSize() <= kBlockSize * static_cast<size_t>(BlockCount(image)) && image.ComputeChecksum(false);
}

int RadioTransfer::OpenLink(int port, const AccessPattern& pattern) {
  const int error = driver_.OpenSerialPort(port, kLinkDivisor);
  if (error != 0) {
    frames_.SetLinkError(link_error::kNoReply);
    link_abort_ = link_abort::kLinkFailure;
    return error;
  }
  frames_.ReadBlock(kIdentificationCommand, kAddressBytes, 0, kAccessPatternSize, kAccessPatternSize,
                    kAccessReadTries);
  if (frames_.LinkError() == link_error::kNone) {
    const std::span<uint8_t> buffer = frames_.TransferBuffer();
    std::copy(pattern.begin(), pattern.end(), buffer.begin());
    frames_.SendCommand(kAccessCommand, kAddressBytes, 0, kAccessPatternSize, 0, kWriteTries);
    frames_.ReadBlock(kAccessCommand, kAddressBytes, 0, kAccessPatternSize, kAccessPatternSize, kAccessReadTries);
    if (!std::equal(pattern.begin(), pattern.end(), buffer.begin())) frames_.SetLinkError(link_error::kNoReply);
  }
  if (frames_.LinkError() != link_error::kNone) {
    link_abort_ = link_abort::kLinkFailure;
  } else {
    PollControl(radio_control::kOpenAccess, kOpenAccessPolls);
  }
  return 0;
}

void RadioTransfer::PollControl(uint8_t control, int polls) {
  if (link_abort_ != link_abort::kNone) return;
  frames_.TransferBuffer()[0] = control;
  frames_.SendCommand(kControlCommand, kAddressBytes, kControlAddress, 1, 0, kWriteTries);
  if (control == radio_control::kFinish) return;
  if (frames_.LinkError() != link_error::kNone) link_abort_ = link_abort::kLinkFailure;
  bool finished = false;
  for (int left = polls; link_abort_ == link_abort::kNone && !finished; --left) {
    frames_.ReadBlock(kControlCommand, kAddressBytes, kControlAddress, kStatusBytes, kStatusBytes, kReadTries);
    finished = frames_.TransferBuffer()[0] >= kActionDone;
    if (left == 0 || frames_.LinkError() != link_error::kNone) link_abort_ = link_abort::kLinkFailure;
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
  if (frames_.LinkError() != link_error::kNone) link_abort_ = link_abort::kLinkFailure;
}

void RadioTransfer::ReadImage(RadioImage& image, const Progress& progress) {
  int total = 1;
  for (int block = 0; link_abort_ == link_abort::kNone && block < total;) {
    SelectBlock(block);
    PollControl(radio_control::kFetchBlock, kBlockActionPolls);
    frames_.ReadBlock(kControlCommand, kAddressBytes, kDataWindowAddress, kBlockSize, kBlockSize, kReadTries);
    if (frames_.LinkError() != link_error::kNone) link_abort_ = link_abort::kLinkFailure;
    // The block lands in the image even when it failed.
    const std::span<const uint8_t> received = frames_.TransferBuffer().first(kBlockSize);
    std::copy(received.begin(), received.end(), image.Bytes().subspan(kBlockSize * block, kBlockSize).begin());
    // NC and NG arrive in block 1; a radio may hold more than the image did.
    if (block <= 1) total = BlockCount(image);
    ++block;
    progress(Percent(block, total));
  }
  PollControl(radio_control::kEndRead, kBlockActionPolls);
  PollControl(radio_control::kFinish, kFinishPolls);
  CloseAccess();
}

void RadioTransfer::ProgramImage(const RadioImage& image, const Progress& progress) {
  const int total = BlockCount(image);
  for (int block = 0; link_abort_ == link_abort::kNone && block < total;) {
    SelectBlock(block);
    const std::span<const uint8_t> data = image.Bytes().subspan(kBlockSize * block, kBlockSize);
    std::copy(data.begin(), data.end(), frames_.TransferBuffer().begin());
    frames_.SendCommand(kControlCommand, kAddressBytes, kDataWindowAddress, kBlockSize, 0, kWriteTries);
    if (frames_.LinkError() != link_error::kNone) link_abort_ = link_abort::kLinkFailure;
    PollControl(radio_control::kStoreBlock, kStorePolls);
    ++block;
    progress(Percent(block, total));
  }
  PollControl(radio_control::kFinish, kFinishPolls);
}

}  // namespace pelkova
