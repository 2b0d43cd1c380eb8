/*
 * Checks how a BitField reads, writes and describes its bits, using bytes worked out by hand. The
 * table test writes a value into four bytes, compares the whole array so that a disturbed
 * neighbour shows up, and reads the value back. The other tests cover values too wide for their
 * mask and the share of a field that lies in one byte.
 */
#include "params/image_layout.h"

#include <gtest/gtest.h>

#include <array>

namespace pelkova {
namespace {

using Bytes = std::array<uint8_t, 4>;

TEST(BitFieldTest, AValueIsReadAndWrittenUnderItsMaskAndEveryOtherBitStays) {
  struct Case {
    const char* name;
    BitField field;
    Bytes before;
    int value;
    Bytes after;
  };
  const Case cases[] = {
      {"a whole byte", Within(Record::kHeader, 1), {0x11, 0x22, 0x33, 0x44}, 0xA5, {0x11, 0xA5, 0x33, 0x44}},
      {"bits 3 to 7", Within(Record::kHeader, 2, 0xF8), {0x11, 0x22, 0x33, 0x44}, 0x1F, {0x11, 0x22, 0xFB, 0x44}},
      {"one bit", Within(Record::kHeader, 0, 0x02), {0x00, 0x22, 0x33, 0x44}, 1, {0x02, 0x22, 0x33, 0x44}},
      // 12 bits: the low nibble of the first byte holds the highest bits.
      {"12 bits", Spanning(Record::kChannel, 1, 2, 0x0FFF), {0x11, 0xA2, 0x33, 0x44}, 0xBCD, {0x11, 0xAB, 0xCD, 0x44}},
      {"16 bits, high byte first", Spanning(Record::kHeader, 2, 2, 0xFFFF), {0, 0, 0, 0}, 0x1234, {0, 0, 0x12, 0x34}},
      // Five digits in nibbles: the low nibble of the third byte belongs to another value.
      {"an address", Spanning(Record::kGroup, 0, 3, 0xFFFFF0), {0, 0, 0x07, 0x44}, 0x12345, {0x12, 0x34, 0x57, 0x44}},
      {"the date, low byte first", header::kDate, {0, 0, 0x33, 0x44}, 0x326F, {0x6F, 0x32, 0x33, 0x44}},
  };
  for (const Case& c : cases) {
    Bytes bytes = c.before;
    c.field.Write(bytes, c.value);
    EXPECT_EQ(bytes, c.after) << c.name;
    EXPECT_EQ(c.field.Read(bytes), c.value) << c.name;
  }
}

TEST(BitFieldTest, AValueTooLargeForItsBitsKeepsTheBitsThatFit) {
  Bytes bytes{0xFF, 0x00, 0x00, 0x00};
  // Mask 0x30 has room for two bits, so 7 (binary 111) is stored as 3 and the byte stays 0xFF. The
  // 4 (binary 100) below stores 0 in those bits and gives 0xCF.
  Within(Record::kHeader, 0, 0x30).Write(bytes, 0x07);
  EXPECT_EQ(bytes[0], 0xFF);
  Within(Record::kHeader, 0, 0x30).Write(bytes, 0x04);
  EXPECT_EQ(bytes[0], 0xCF);
  Within(Record::kHeader, 0, 0x30).Write(bytes, -1);  // stored as two's complement, as a byte would take it
  EXPECT_EQ(bytes[0], 0xFF);
}

TEST(BitFieldTest, ABitFieldNamesItsBitsInEachOfItsBytes) {
  constexpr BitField kTwelve = Spanning(Record::kChannel, 10, 2, 0x0FFF);
  // The field covers bytes 10 and 11 only, so the bytes on either side report no bits. Of its
  // twelve bits, the upper four lie in byte 10.
  EXPECT_EQ(kTwelve.BitsIn(9), 0x00);
  EXPECT_EQ(kTwelve.BitsIn(10), 0x0F);
  EXPECT_EQ(kTwelve.BitsIn(11), 0xFF);
  EXPECT_EQ(kTwelve.BitsIn(12), 0x00);
  EXPECT_EQ(header::kDate.BitsIn(0), 0xFF);
  EXPECT_EQ(group::kOwnAddress.BitsIn(2), 0xF0);
  EXPECT_EQ(kTwelve.Max(), 0xFFF);
  EXPECT_EQ(header::kAutoResetTime.Max(), 31);
  // Five bits above a shift of 3 fill bits 3 to 7, which is why the maximum is 31.
  EXPECT_EQ(header::kAutoResetTime.shift, 3);
  EXPECT_FALSE(BitField{}.Present());
}

}  // namespace
}  // namespace pelkova
