/*
 * Checks the ring's order of bytes and its behaviour when the writer catches up with the reader.
 */
#include "link/receive_ring.h"

#include <gtest/gtest.h>

namespace pelkova {
namespace {

TEST(ReceiveRingTest, GivesBytesInArrivalOrderAcrossTheWrap) {
  ReceiveRing ring;
  EXPECT_EQ(ring.Take(), kNoByte);
  for (int round = 0; round < 3; ++round) {
    // Three rounds write 9000 bytes in all, so the second crosses slot 4095 and the third crosses
    // it again.
    for (int i = 0; i < 3000; ++i) ring.Put(static_cast<uint8_t>(i * 7 + round));
    for (int i = 0; i < 3000; ++i) ASSERT_EQ(ring.Take(), static_cast<uint8_t>(i * 7 + round));
    EXPECT_EQ(ring.Take(), kNoByte);
  }
}

TEST(ReceiveRingTest, FourThousandNinetySixUnreadBytesReadAsEmpty) {
  ReceiveRing ring;
  for (int i = 0; i < ReceiveRing::kSize - 1; ++i) ring.Put(1);
  EXPECT_FALSE(ring.Empty());
  ring.Put(2);
  EXPECT_TRUE(ring.Empty());
  EXPECT_EQ(ring.Take(), kNoByte);
  ring.Put(3);
  EXPECT_EQ(ring.Take(), 3);
}

}  // namespace
}  // namespace pelkova
