#pragma once
// A whole reading or programming of a radio, without the screen: the access
// check, the control actions with their status polls, and the image moved in
// 32-byte blocks through the radio's data window. The outcome is LinkAbort
// and, for a link failure, what failed.

#include <array>
#include <cstdint>
#include <functional>

#include "link/access_pattern.h"
#include "link/frame.h"
#include "link/frame_link.h"
#include "link/link_failure.h"
#include "link/serial_driver.h"
#include "params/radio_image.h"

namespace pelkova {

// LinkAbort: the result of a whole run.
namespace link_abort {
inline constexpr int kNone = 0;
inline constexpr int kLinkFailure = 1;
inline constexpr int kTooLarge = 5;
}  // namespace link_abort

// Control bytes of the radio's control register.
namespace radio_control {
inline constexpr uint8_t kFinish = 0x00;      // no status is awaited
inline constexpr uint8_t kOpenAccess = 0x04;
inline constexpr uint8_t kEndRead = 0x05;
inline constexpr uint8_t kFetchBlock = 0x40;  // the selected block into the data window
inline constexpr uint8_t kStoreBlock = 0x60;  // the data window into the selected block
}  // namespace radio_control

inline constexpr size_t kBlockSize = 32;
// The UART divisor of the radio's line: about 10473 baud.
inline constexpr uint16_t kLinkDivisor = 11;

// What a radio answers to the identification request.
using RadioIdentification = std::array<uint8_t, kAccessPatternSize>;

// The blocks that hold the first min(T, 2000) bytes of the image: 1 to 63.
int BlockCount(const RadioImage& image);

class RadioTransfer {
 public:
  // The figure in percent after each block.
  using Progress = std::function<void(int percent)>;

  explicit RadioTransfer(SerialDriver& driver) : driver_(driver), frames_(driver) {}

  int LinkAbort() const { return link_abort_; }
  void SetLinkAbort(int code) { link_abort_ = code; }
  // What made the run a link failure.
  const LinkFailure& Failure() const { return failure_; }
  FrameLink& Frames() { return frames_; }

  // A new run: nothing has failed yet.
  void StartRun();
  // Makes the run a link failure. Everything after the first failure of a
  // run follows from it, so only the first one is kept.
  void Fail(LinkFailure failure);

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
  // counts read in blocks 0 and 1. Closes the access at the end. When the
  // radio holds nothing that can be an image, the run fails and the image
  // is as it was; after a failure of the link it holds the blocks that came
  // before it, unless they make it something that cannot be an image.
  void ReadImage(RadioImage& image, const Progress& progress);
  // Programs the blocks of the image into the radio, each stored before the next is sent.
  void ProgramImage(const RadioImage& image, const Progress& progress);

 private:
  // The block the next fetch or store works on. A radio that did not take
  // the number would fetch or store the block selected before.
  void SelectBlock(int block);
  // The failure that LinkError stands for at the current step.
  void FailFrame();

  SerialDriver& driver_;
  FrameLink frames_;
  int link_abort_ = link_abort::kNone;
  LinkStep step_;
  LinkFailure failure_;
};

}  // namespace pelkova
