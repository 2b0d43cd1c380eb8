#include "link/radio_transfer.h"

#include <algorithm>
#include <utility>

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

void RadioTransfer::StartRun() {
  link_abort_ = link_abort::kNone;
  step_ = {};
  failure_ = {};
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
      failure.cause =
          step_.kind == LinkStep::Kind::kIdentification ? FailureCause::kNoAnswer : FailureCause::kNoReply;
      break;
    case link_error::kNoDataByte:
      failure.cause = FailureCause::kDataMissing;
      break;
    default:
      failure.cause = FailureCause::kErrorReply;
      failure.code = RadioErrorCode(frames_.LinkError());
      break;
  }
  Fail(std::move(failure));
}

void RadioTransfer::Identify(int port, RadioIdentification& identification) {
  if (const int error = driver_.OpenSerialPort(port, kLinkDivisor); error != 0) {
    frames_.SetLinkError(link_error::kNoReply);
    Fail({.cause = FailureCause::kPortNotOpened, .code = error, .port = port, .device = driver_.DevicePath(port)});
    return;
  }
  step_ = {.kind = LinkStep::Kind::kIdentification};
  frames_.ReadBlock(kIdentificationCommand, kAddressBytes, 0, kAccessPatternSize, kAccessPatternSize,
                    kAccessReadTries);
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

void RadioTransfer::ReadImage(RadioImage& image, const Progress& progress) {
  RadioImage received = image;
  int total = 1;
  int block = 0;
  while (link_abort_ == link_abort::kNone && block < total) {
    // Until block 1 has brought the radio's counts, its size is not known.
    step_ = {.kind = LinkStep::Kind::kBlock, .block = block + 1, .blocks = block > 1 ? total : 0};
    SelectBlock(block);
    PollControl(radio_control::kFetchBlock, kBlockActionPolls);
    frames_.ReadBlock(kControlCommand, kAddressBytes, kDataWindowAddress, kBlockSize, kBlockSize, kReadTries);
    if (frames_.LinkError() != link_error::kNone) FailFrame();
    // The block lands in the image even when it failed.
    const std::span<const uint8_t> data = frames_.TransferBuffer().first(kBlockSize);
    std::copy(data.begin(), data.end(), received.Bytes().subspan(kBlockSize * block, kBlockSize).begin());
    // NC and NG arrive in block 1; a radio may hold more than the image did.
    if (block <= 1) total = BlockCount(received);
    ++block;
    progress(Percent(block, total));
  }
  step_ = {.kind = LinkStep::Kind::kEndOfRead};
  PollControl(radio_control::kEndRead, kBlockActionPolls);
  PollControl(radio_control::kFinish, kFinishPolls);
  CloseAccess();
  // A blank or erased radio answers like any other: only what it holds
  // tells. Blocks cut short by a failure go in over the old contents, as
  // long as the two together can still be an image.
  const bool complete = link_abort_ == link_abort::kNone;
  const std::span<const uint8_t> read =
      complete ? received.Bytes().first(kBlockSize * static_cast<size_t>(block)) : received.Bytes();
  if (FindImageFault(read) != ImageFault::kNone) {
    if (complete) Fail({.cause = FailureCause::kNoRadioData});
    return;
  }
  image = received;
}

void RadioTransfer::ProgramImage(const RadioImage& image, const Progress& progress) {
  const int total = BlockCount(image);
  for (int block = 0; link_abort_ == link_abort::kNone && block < total;) {
    step_ = {.kind = LinkStep::Kind::kBlock, .block = block + 1, .blocks = total};
    SelectBlock(block);
    const std::span<const uint8_t> data = image.Bytes().subspan(kBlockSize * block, kBlockSize);
    std::copy(data.begin(), data.end(), frames_.TransferBuffer().begin());
    frames_.SendCommand(kControlCommand, kAddressBytes, kDataWindowAddress, kBlockSize, 0, kWriteTries);
    if (frames_.LinkError() != link_error::kNone) FailFrame();
    step_.kind = LinkStep::Kind::kStoreStatus;
    PollControl(radio_control::kStoreBlock, kStorePolls);
    ++block;
    progress(Percent(block, total));
  }
  PollControl(radio_control::kFinish, kFinishPolls);
}

}  // namespace pelkova
