/*
 * Checks the padding at its edges: a width that is too small, zero or negative leaves the digits
 * whole, and a width of 1000 stops at 255 characters.
 */
#include "platform/num_str.h"

#include <gtest/gtest.h>

namespace pelkova {
namespace {

TEST(NumStrTest, RightAlignedAndNeverCut) {
  EXPECT_EQ(NumStr(5, 3), "  5");
  EXPECT_EQ(NumStr(0, 1), "0");
  EXPECT_EQ(NumStr(65535, 6), " 65535");
  EXPECT_EQ(NumStr(12345, 3), "12345");
  EXPECT_EQ(NumStr(42, 0), "42");
  EXPECT_EQ(NumStr(42, -4), "42");
  EXPECT_EQ(NumStr(7, 1000).size(), kShortStringMax);
}

TEST(NumStrTest, ShortStrings) {
  EXPECT_EQ(ShortString(std::string(300, 'x')).size(), kShortStringMax);
  EXPECT_EQ(ShortString("abc"), "abc");
}

}  // namespace
}  // namespace pelkova
