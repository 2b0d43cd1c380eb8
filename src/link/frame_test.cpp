/*
 * Checks frames against literal bytes, and replies against the link errors they give, with no
 * driver involved. The reply tests run in both directions: from reply to LinkError, and from
 * LinkError back to the radio's code.
 */
#include "link/frame.h"

#include <gtest/gtest.h>

#include <vector>

#include "link/receive_ring.h"

namespace pelkova {
namespace {

std::vector<uint8_t> BytesOf(const Frame& frame) { return {frame.Bytes().begin(), frame.Bytes().end()}; }

TEST(FrameTest, EachFrameKindHasItsExactBytesAndExpectedReply) {
  const std::vector<uint8_t> six{0x11, 0x22, 0x33, 0x44, 0x55, 0x66};
  const std::vector<uint8_t> one{0x40};
  // 256 bytes is the most a frame carries; its length byte wraps to 0x00.
  const std::vector<uint8_t> full(256, 0xA5);
  struct Case {
    const char* name;
    Frame frame;
    std::vector<uint8_t> head;  // the bytes before any data
    size_t data_bytes;
    uint8_t reply;
  };
  // The reply comes from the top two bits alone: 0x41 ^ 0xC0 is 0x81, masked to 0x80, and 0x82 ^
  // 0xC0 is 0x42, masked to 0x40.
  const std::vector<Case> cases{
      {"write one byte", WriteFrame(2, 2, 0, one), {0x02, 0x00, 0x00}, 1, 0xC0},
      {"write block number", WriteFrame(2, 2, 1, std::vector<uint8_t>{7}), {0x02, 0x00, 0x01}, 1, 0xC0},
      {"write six bytes", WriteFrame(1, 2, 0, six), {0x41, 0x00, 0x00, 0x06}, 6, 0x80},
      {"write 256 bytes", WriteFrame(2, 2, 0x1234, full), {0x42, 0x12, 0x34, 0x00}, 256, 0x80},
      {"read one byte", ReadRequest(2, 2, 1, 1), {0x82, 0x00, 0x01}, 0, 0x40},
      {"read identification", ReadRequest(0, 2, 0, 6), {0xC0, 0x00, 0x00, 0x06}, 0, 0x00},
      {"read data window", ReadRequest(2, 2, 2, 32), {0xC2, 0x00, 0x02, 0x20}, 0, 0x00},
      {"read 256 bytes", ReadRequest(2, 2, 0x0102, 256), {0xC2, 0x01, 0x02, 0x00}, 0, 0x00},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<uint8_t> bytes = BytesOf(c.frame);
    ASSERT_EQ(bytes.size(), c.head.size() + c.data_bytes);
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin(), bytes.begin() + static_cast<long>(c.head.size())), c.head);
    EXPECT_EQ(ExpectedReply(c.frame.CommandByte()), c.reply);
  }
  // The loop compares data by size alone, so one frame is checked whole.
  EXPECT_EQ(BytesOf(WriteFrame(1, 2, 0, six)),
            (std::vector<uint8_t>{0x41, 0x00, 0x00, 0x06, 0x11, 0x22, 0x33, 0x44, 0x55, 0x66}));
}

TEST(FrameTest, AddressIsSentMostSignificantByteFirstInTheBytesAsked) {
  Frame two;
  // 1234 is 0x04D2, so two bytes give 04 D2 and one byte keeps just the low D2.
  two.AppendBigEndian(1234, 2);
  EXPECT_EQ(BytesOf(two), (std::vector<uint8_t>{0x04, 0xD2}));
  Frame one;
  one.AppendBigEndian(1234, 1);
  EXPECT_EQ(BytesOf(one), (std::vector<uint8_t>{0xD2}));
  Frame four;
  four.AppendBigEndian(0x01020304, 4);
  EXPECT_EQ(BytesOf(four), (std::vector<uint8_t>{0x01, 0x02, 0x03, 0x04}));
  EXPECT_EQ(BytesOf(ReadRequest(2, 1, 0x1234, 1)), (std::vector<uint8_t>{0x82, 0x34}));
}

TEST(FrameTest, RepliesGiveLinkErrorsByTheirLowSixBits) {
  struct Case {
    int reply;
    uint8_t expected;
    int error;
  };
  // 0x91 and 0x11 both leave 17 under the mask 0x3F, whatever the top bits; 0x12 leaves 18, which
  // is no known code. A reply of 0x00 is a byte that came, unlike kNoByte.
  const std::vector<Case> cases{
      {kNoByte, 0xC0, link_error::kNoReply},
      {0xC0, 0xC0, link_error::kNone},
      {0x00, 0x00, link_error::kNone},
      {0xC1, 0xC0, link_error::kRadioError1},
      {0x02, 0x00, link_error::kRadioError2},
      {0x43, 0x40, link_error::kRadioError3},
      {0x91, 0x80, link_error::kRadioError17},
      {0x11, 0xC0, link_error::kRadioError17},
      // Whatever else comes counts as accepted, expected or not.
      {0x80, 0xC0, link_error::kNone},
      {0x04, 0x00, link_error::kNone},
      {0xFF, 0x40, link_error::kNone},
      {0x12, 0x80, link_error::kNone},
      {0x41, 0x40, link_error::kRadioError1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reply);
    EXPECT_EQ(ReplyError(c.reply, c.expected), c.error);
  }
}

TEST(FrameTest, AnErrorReplyGivesBackTheRadiosOwnCode) {
  // Or-ing the code into 0xC0 leaves it in the low six bits: 17 gives 0xD1.
  for (int code : {1, 2, 3, 17}) EXPECT_EQ(RadioErrorCode(ReplyError(0xC0 | code, 0xC0)), code);
  // None of these comes from a code the radio sent, so each gives 0.
  for (int error : {link_error::kNone, link_error::kNoReply, link_error::kNoDataByte}) {
    EXPECT_EQ(RadioErrorCode(error), 0);
  }
}

}  // namespace
}  // namespace pelkova
