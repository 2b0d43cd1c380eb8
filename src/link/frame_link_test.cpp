/*
 * Runs FrameLink against a simulated radio, with replies and data bytes lost, cut short, delayed
 * or replaced by error codes. The tests look at LinkError, the frames the radio logged, the breaks
 * it counted and the bytes left in TransferBuffer. The fixture sets up access and a data window
 * first and then clears the log, so Sent() holds only what a test itself caused.
 */
#include "link/frame_link.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "link/frame.h"
#include "tests/support/simulated_link.h"

namespace pelkova {
namespace {

using testing::Fault;
using testing::FaultKind;
using testing::FrameKind;
using testing::kDefaultAccessPattern;
using testing::kForever;
using testing::SimulatedLink;
using Bytes = std::vector<uint8_t>;

class FrameLinkTest : public ::testing::Test {
 protected:
  FrameLinkTest() {
    link_.driver.OpenSerialPort(1, 11);
    // Access open and block 3 fetched into the data window, as a read run leaves it.
    for (size_t i = 0; i < link_.radio.Memory().size(); ++i) link_.radio.Memory()[i] = static_cast<uint8_t>(i * 13 + 1);
    WriteAccess(kDefaultAccessPattern);
    Control(0x04);
    // The block number has to be in place before the next control write, which brings that block
    // into the data window.
    frames_.TransferBuffer()[0] = 3;
    frames_.SendCommand(2, 2, 1, 1, 0, 3);
    Control(0x40);
    link_.radio.ClearFrameLog();
  }

  void WriteAccess(const AccessPattern& pattern) {
    std::copy(pattern.begin(), pattern.end(), frames_.TransferBuffer().begin());
    frames_.SendCommand(1, 2, 0, 6, 0, 3);
  }
  void Control(uint8_t control) {
    frames_.TransferBuffer()[0] = control;
    frames_.SendCommand(2, 2, 0, 1, 0, 3);
  }
  // Takes the expected bytes straight from block 3 in memory, bytes 96 to 127, not through the
  // link.
  Bytes Window() const {
    const auto block = link_.radio.Memory().subspan(3 * 32, 32);
    return {block.begin(), block.end()};
  }
  Bytes Received(size_t n) {
    return {frames_.TransferBuffer().begin(), frames_.TransferBuffer().begin() + static_cast<long>(n)};
  }
  const std::vector<Bytes>& Sent() const { return link_.radio.FrameLog(); }

  // Declared before frames_, which keeps a reference to its driver.
  SimulatedLink link_;
  FrameLink frames_{link_.driver};
};

TEST_F(FrameLinkTest, AWriteGoesOutOnceWhenTheRadioAcceptsIt) {
  WriteAccess({1, 2, 3, 4, 5, 6});
  EXPECT_EQ(frames_.LinkError(), link_error::kNone);
  ASSERT_EQ(Sent().size(), 1u);
  // 0x41 is command 1 with bit 6 set for more than one byte; address 0 takes two bytes and 0x06 is
  // the length.
  EXPECT_EQ(Sent()[0], (Bytes{0x41, 0x00, 0x00, 0x06, 1, 2, 3, 4, 5, 6}));
  EXPECT_EQ(link_.radio.AccessRegister(), (AccessPattern{1, 2, 3, 4, 5, 6}));
  EXPECT_EQ(link_.radio.Breaks(), 0);
}

TEST_F(FrameLinkTest, ALostReplyIsFollowedByABreakAndTheSameFrameAgain) {
  link_.radio.AddFault({FaultKind::kLostReply, FrameKind::kControl});
  Control(0x40);
  EXPECT_EQ(frames_.LinkError(), link_error::kNone);
  ASSERT_EQ(Sent().size(), 2u);
  EXPECT_EQ(Sent()[0], Sent()[1]);
  EXPECT_EQ(link_.radio.Breaks(), 1);
  // The retry has to wait until the break is over.
  EXPECT_EQ(link_.port.BytesWrittenDuringBreak(), 0u);
}

TEST_F(FrameLinkTest, AWriteThatFailsEveryTryLeavesItsLinkError) {
  struct Case {
    FaultKind kind;
    int code;
    int error;
  };
  const std::vector<Case> cases{
      {FaultKind::kLostReply, 0, link_error::kNoReply},        {FaultKind::kErrorReply, 1, link_error::kRadioError1},
      {FaultKind::kErrorReply, 2, link_error::kRadioError2},   {FaultKind::kErrorReply, 3, link_error::kRadioError3},
      {FaultKind::kErrorReply, 17, link_error::kRadioError17},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    // A fresh link for each case, because a fault with kForever does not run out and the next case
    // would meet it.
    SimulatedLink link;
    FrameLink frames(link.driver);
    link.driver.OpenSerialPort(1, 11);
    Fault fault{c.kind, FrameKind::kAccessWrite};
    fault.times = kForever;
    fault.error_code = c.code;
    link.radio.AddFault(fault);
    frames.SendCommand(1, 2, 0, 6, 0, 3);
    EXPECT_EQ(frames.LinkError(), c.error);
    EXPECT_EQ(link.radio.FrameLog().size(), 3u);
    EXPECT_EQ(link.radio.Breaks(), 2);  // before the second and the third try, not after the last
  }
}

TEST_F(FrameLinkTest, AReplyWithoutAnErrorCodeCountsAsAcceptedEvenWhenUnexpected) {
  // Low six bits 4: no error code, though the radio did not do the write.
  Fault fault{FaultKind::kErrorReply, FrameKind::kAccessWrite};
  fault.error_code = 4;
  link_.radio.AddFault(fault);
  WriteAccess({9, 9, 9, 9, 9, 9});
  EXPECT_EQ(frames_.LinkError(), link_error::kNone);
  EXPECT_EQ(Sent().size(), 1u);
  // The register still holds the fixture's pattern, so kNone says only that no known error code
  // came back, not that the write took effect.
  EXPECT_EQ(link_.radio.AccessRegister(), kDefaultAccessPattern);
}

TEST_F(FrameLinkTest, ABlockReadAsksOnceForTheWholeRange) {
  frames_.ReadBlock(2, 2, 2, 32, 32, 3);
  EXPECT_EQ(frames_.LinkError(), link_error::kNone);
  EXPECT_EQ(Received(32), Window());
  ASSERT_EQ(Sent().size(), 1u);
  EXPECT_EQ(Sent()[0], (Bytes{0xC2, 0x00, 0x02, 0x20}));
}

TEST_F(FrameLinkTest, AMissingDataByteIsAskedForAgainAtItsAddressAfterABreak) {
  Fault fault{FaultKind::kLostDataByte, FrameKind::kDataRead};
  fault.byte_index = 31;
  link_.radio.AddFault(fault);
  frames_.ReadBlock(2, 2, 2, 32, 32, 3);
  EXPECT_EQ(frames_.LinkError(), link_error::kNone);
  EXPECT_EQ(Received(32), Window());
  ASSERT_EQ(Sent().size(), 2u);
  // Byte 31 lies at address 2 + 31 = 33, or 0x21. Asking for one byte leaves bit 6 clear and sends
  // no length.
  EXPECT_EQ(Sent()[1], (Bytes{0x82, 0x00, 0x21}));
  EXPECT_EQ(link_.radio.Breaks(), 1);
}

// The retry after a reply broke off asks from its first missing byte, with
// the same frames whether the byte was lost at the break or before it.
// Only where the bytes cannot have slid up are they taken as placed.
TEST_F(FrameLinkTest, AReplyCutShortCountsAsPlacedOnlyWhereItsBytesCannotHaveSlid) {
  struct Case {
    const char* name;
    FaultKind kind;
    int byte;
    bool one_value;  // every byte of the window the same
    Bytes retry;
    bool placed;
  };
  const std::vector<Case> cases{
      {"the last byte lost", FaultKind::kLostDataByte, 31, false, {0x82, 0x00, 0x21}, true},
      {"a byte lost before the last", FaultKind::kLostDataByte, 9, false, {0x82, 0x00, 0x21}, false},
      {"broken off after 20 bytes", FaultKind::kCutReply, 20, false, {0xC2, 0x00, 0x16, 0x0C}, true},
      // A byte lost before the break would leave the same bytes.
      {"broken off amid bytes of one value", FaultKind::kCutReply, 20, true, {0xC2, 0x00, 0x16, 0x0C}, false},
  };
  // The case that overwrites the block comes last, since the others need bytes that differ.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.one_value) {
      std::fill_n(link_.radio.Memory().begin() + 3 * 32, 32, 0x5A);
      // Repeats the fixture's last control write, so that the window is fetched from the new
      // memory.
      Control(0x40);
    }
    link_.radio.ClearFrameLog();
    Fault fault{c.kind, FrameKind::kDataRead};
    fault.byte_index = c.byte;
    link_.radio.AddFault(fault);
    frames_.ReadBlock(2, 2, 2, 32, 32, 3);
    EXPECT_EQ(frames_.LinkError(), link_error::kNone);
    // Broken off after 20 bytes, the retry asks for 12 from address 22. The value of byte 19 is
    // not among them, so the read counts as placed; with 0x5A everywhere it is, and the read does
    // not, though its bytes are right.
    EXPECT_EQ(frames_.BytesPlaced(), c.placed);
    EXPECT_EQ(Sent(), (std::vector<Bytes>{{0xC2, 0x00, 0x02, 0x20}, c.retry}));
    if (c.placed || c.one_value) {
      EXPECT_EQ(Received(32), Window());
    } else {
      // Bytes 10 to 31 slid up by one, and the retry brought byte 31 once more.
      Bytes slid = Window();
      // Without byte 9 the window has 31 bytes; the repeated last one makes it 32 again.
      slid.erase(slid.begin() + c.byte);
      slid.push_back(Window().back());
      EXPECT_EQ(Received(32), slid);
    }
  }
}

TEST_F(FrameLinkTest, AReadRequestWithoutReplyIsSentAgainForTheSameRange) {
  link_.radio.AddFault({FaultKind::kLostReply, FrameKind::kDataRead});
  frames_.ReadBlock(2, 2, 2, 32, 32, 3);
  EXPECT_EQ(frames_.LinkError(), link_error::kNone);
  EXPECT_EQ(Received(32), Window());
  ASSERT_EQ(Sent().size(), 2u);
  // No byte came, so next_address_ had not moved and the request is the same.
  EXPECT_EQ(Sent()[0], Sent()[1]);
}

TEST_F(FrameLinkTest, ALateAnswerStillRecoversTheBlock) {
  Fault fault{FaultKind::kLateReply, FrameKind::kDataRead};
  fault.delay_ms = 300;
  link_.radio.AddFault(fault);
  frames_.ReadBlock(2, 2, 2, 32, 32, 3);
  EXPECT_EQ(frames_.LinkError(), link_error::kNone);
  EXPECT_EQ(Received(32), Window());
}

TEST_F(FrameLinkTest, AReadWhoseRequestsGoUnansweredStopsAtItsFirstByte) {
  Fault fault{FaultKind::kLostReply, FrameKind::kDataRead};
  fault.times = kForever;
  link_.radio.AddFault(fault);
  std::fill_n(frames_.TransferBuffer().begin(), 4, 0xEE);
  frames_.ReadBlock(2, 2, 2, 4, 4, 3);
  EXPECT_EQ(frames_.LinkError(), link_error::kNoReply);
  // The first byte failed every try and was stored as 0; the loop then stopped, so the filler
  // stands in the rest.
  EXPECT_EQ(Received(4), (Bytes{0x00, 0xEE, 0xEE, 0xEE}));
  EXPECT_EQ(Sent().size(), 3u);
}

TEST_F(FrameLinkTest, AByteThatNeverComesIsTriedThreeTimesAndReadsAsZero) {
  Fault fault{FaultKind::kLostDataByte, FrameKind::kDataRead};
  fault.byte_index = 0;
  fault.times = kForever;
  link_.radio.AddFault(fault);
  frames_.ReadBlock(2, 2, 2, 2, 2, 3);
  EXPECT_EQ(frames_.LinkError(), link_error::kNoDataByte);
  // Without its first byte the answer slid up: its second byte was taken for the first.
  EXPECT_EQ(Received(2), (Bytes{Window()[1], 0x00}));
  // The second byte's first try waits on the request already sent, so only its other two tries
  // send frames of their own.
  EXPECT_EQ(Sent(), (std::vector<Bytes>{{0xC2, 0x00, 0x02, 0x02}, {0x82, 0x00, 0x03}, {0x82, 0x00, 0x03}}));
}

}  // namespace
}  // namespace pelkova
