/*
 * Reads and programs a simulated radio through a SerialDriver on a pseudo-terminal, in real time.
 * A test puts memory or faults into radio_, then calls Start, which opens the line, builds the
 * driver and the transfer on its device path and begins serving in a second thread. OpenLink
 * begins each run, and LinkAbort tells how it ended. The serving thread works on radio_ until
 * Stop, so what a test prepares has to be there before Start.
 */
#include "tests/support/radio_pty.h"

#include <gtest/gtest.h>
#include <poll.h>

#include <algorithm>
#include <chrono>
#include <random>
#include <vector>

#include "link/radio_transfer.h"
#include "platform/serial/serial_port.h"

namespace pelkova::testing {
namespace {

using std::chrono::milliseconds;
using std::chrono::steady_clock;

// The real serial driver on the simulated radio's pseudo-terminal.
class RadioPtyTest : public ::testing::Test {
 protected:
  void Start(RadioPty::Options options = {}) {
    // Open comes before the driver is built, because DevicePath names the device only once the
    // pseudo-terminal exists.
    pty_ = std::make_unique<RadioPty>(radio_, options);
    ASSERT_EQ(pty_->Open(), "");
    driver_ = std::make_unique<SerialDriver>(ports_, clock_, SerialDevicePaths{pty_->DevicePath()},
                                             LinkHooks{[] {},
                                                       [](const WaitRequest& request) {
                                                         // The driver's wait: poll sleeps until a watched
                                                         // descriptor is ready or timeout_ms is over. Its
                                                         // result is dropped, so the hook tells the driver
                                                         // nothing about which of the two it was.
                                                         std::vector<pollfd> fds;
                                                         for (const auto& w : request.watch) {
                                                           fds.push_back({w.fd, w.events, 0});
                                                         }
                                                         poll(fds.data(), fds.size(), request.timeout_ms);
                                                       }});
    transfer_ = std::make_unique<RadioTransfer>(*driver_);
    pty_->Start();
  }
  void TearDown() override {
    // A test that stops the line itself comes through here as well, so Stop has to bear a second
    // call.
    if (pty_) pty_->Stop();
  }

  // The same seed gives the same image again. The counts are written over the random bytes and the
  // checksum is computed last, over the final content. 2016 bytes are 63 blocks of 32.
  static RadioImage MakeImage(int channels, unsigned seed) {
    RadioImage image;
    std::mt19937 random(seed);
    for (size_t i = 0; i < 2016; ++i) image[i] = static_cast<uint8_t>(random());
    image[header::kChannelCount.offset] = static_cast<uint8_t>(channels);
    image[header::kGroupCount.offset] = 1;
    image.ComputeChecksum(true);
    return image;
  }

  // Destruction runs from the bottom up: the transfer goes before the driver it refers to, and
  // radio_, which RadioPty holds by reference, goes last.
  SimulatedRadio radio_;
  DeviceSerialPorts ports_;
  SystemClock clock_;
  std::unique_ptr<RadioPty> pty_;
  std::unique_ptr<SerialDriver> driver_;
  std::unique_ptr<RadioTransfer> transfer_;
};

TEST_F(RadioPtyTest, AWholeRadioIsReadAndProgrammedOverThePseudoTerminal) {
  const RadioImage source = MakeImage(120, 1);
  std::copy_n(source.Bytes().begin(), radio_.Memory().size(), radio_.Memory().begin());
  Start();
  RadioImage image;
  transfer_->OpenLink(1, kDefaultAccessPattern);
  transfer_->ReadImage(image, [](int) {});
  EXPECT_EQ(transfer_->LinkAbort(), link_abort::kNone);
  EXPECT_TRUE(std::equal(image.Bytes().begin(), image.Bytes().begin() + 2016, source.Bytes().begin()));
  EXPECT_TRUE(image.ComputeChecksum(false));

  const RadioImage other = MakeImage(100, 2);
  transfer_->OpenLink(1, kDefaultAccessPattern);
  transfer_->ProgramImage(other, [](int) {});
  EXPECT_EQ(transfer_->LinkAbort(), link_abort::kNone);
  // Ends the serving thread, so that the memory no longer changes while it is compared.
  pty_->Stop();
  // Only the blocks the image counts are compared; the memory behind them may still hold the first
  // image.
  EXPECT_TRUE(
      std::equal(other.Bytes().begin(), other.Bytes().begin() + 32 * BlockCount(other), radio_.Memory().begin()));
}

TEST_F(RadioPtyTest, ALostByteIsAskedForAgainAcrossTheBreakGap) {
  const RadioImage source = MakeImage(1, 3);
  std::copy_n(source.Bytes().begin(), radio_.Memory().size(), radio_.Memory().begin());
  radio_.AddFault(*ParseFault("lost-byte,frames=data-read,block=1,byte=31"));
  Start();
  RadioImage image;
  transfer_->OpenLink(1, kDefaultAccessPattern);
  transfer_->ReadImage(image, [](int) {});
  EXPECT_EQ(transfer_->LinkAbort(), link_abort::kNone);
  // 96 bytes are blocks 0 to 2, the block with the lost byte and its neighbour on either side.
  EXPECT_TRUE(std::equal(image.Bytes().begin(), image.Bytes().begin() + 96, source.Bytes().begin()));
  pty_->Stop();
  // The line carries no break, so this count shows that a pause of the host was taken for one.
  EXPECT_GE(radio_.Breaks(), 1);
}

TEST_F(RadioPtyTest, ARadioThatHangsUpFailsTheRunWithinSeconds) {
  radio_.AddFault(*ParseFault("hang-up,frames=block-number,block=2"));
  Start();
  RadioImage image = MakeImage(120, 4);
  const auto start = steady_clock::now();
  transfer_->OpenLink(1, kDefaultAccessPattern);
  transfer_->ProgramImage(image, [](int) {});
  EXPECT_EQ(transfer_->LinkAbort(), link_abort::kLinkFailure);
  EXPECT_LT(steady_clock::now() - start, std::chrono::seconds(10));
  // The radio hangs up at the number of block 2, so just the two blocks before it were stored.
  EXPECT_EQ(radio_.StoredBlocks(), (std::vector<int>{0, 1}));
}

TEST_F(RadioPtyTest, ARadioThatLeavesAfterItsProgramRunAnswersItsLastFrameBeforeTheLineCloses) {
  // The new radio is assigned into the same object before Start, as RadioPty keeps a reference to
  // radio_.
  radio_ = SimulatedRadio({.leaves_after_program = true});
  int hanging_up = 0;
  RadioPty::Options options;
  options.paced = true;
  options.hanging_up = [&hanging_up] { ++hanging_up; };
  Start(options);
  transfer_->OpenLink(1, kDefaultAccessPattern);
  transfer_->ProgramImage(MakeImage(1, 6), [](int) {});
  EXPECT_EQ(transfer_->LinkAbort(), link_abort::kNone);
  // The finish that ends the run had its answer, not three tries with breaks between.
  EXPECT_EQ(transfer_->Frames().LinkError(), link_error::kNone);
  EXPECT_TRUE(radio_.HungUp());
  pty_->Stop();
  // The counter is a plain int, so it is read after Stop has ended the serving thread.
  EXPECT_EQ(hanging_up, 1);
}

TEST_F(RadioPtyTest, PacingGivesEveryByteItsTimeOnTheLine) {
  const RadioImage source = MakeImage(1, 5);
  std::copy_n(source.Bytes().begin(), radio_.Memory().size(), radio_.Memory().begin());
  RadioPty::Options options;
  options.paced = true;
  Start(options);
  RadioImage image;
  const auto start = steady_clock::now();
  transfer_->OpenLink(1, kDefaultAccessPattern);
  transfer_->ReadImage(image, [](int) {});
  const auto elapsed = steady_clock::now() - start;
  EXPECT_EQ(transfer_->LinkAbort(), link_abort::kNone);
  const uint64_t bytes = pty_->BytesFromHost() + pty_->BytesToHost();
  // At 10 bits a byte and 10473 bit/s a byte takes about 955 microseconds, so 100 bytes need at
  // least 95 ms. Both directions are added up: they may not overlap in time.
  EXPECT_GE(elapsed, std::chrono::nanoseconds(bytes * 10 * 1'000'000'000ull / 10473));
}

}  // namespace
}  // namespace pelkova::testing
