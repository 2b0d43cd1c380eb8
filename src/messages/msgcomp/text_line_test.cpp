#include "messages/msgcomp/text_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "messages/msgcomp/compiler_errors.h"

namespace pelkova::msgcomp {
namespace {

using Bytes = std::vector<uint8_t>;

Bytes Text(std::string_view text) { return Bytes(text.begin(), text.end()); }

Bytes operator+(Bytes a, const Bytes& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

const Bytes kLineEnd = {13, 10};

struct LineCase {
  std::string line;
  int error;
  Bytes bytes;  // the message afterwards, also after an error
};

class MsgcompTextLine : public testing::TestWithParam<LineCase> {};

TEST_P(MsgcompTextLine, CompilesTheLine) {
  const LineCase& c = GetParam();
  MessageBuffer message;
  message.Start(1, message_file::kResident);
  EXPECT_EQ(CompileTextLine(c.line, message), c.error);
  EXPECT_EQ(Bytes(message.text().begin(), message.text().end()), c.bytes);
}

INSTANTIATE_TEST_SUITE_P(
    Lines, MsgcompTextLine,
    testing::Values(
        LineCase{"Hello\\", kNoError, Text("Hello")}, LineCase{"Hello", kNoError, Text("Hello") + kLineEnd},
        LineCase{"", kNoError, kLineEnd}, LineCase{"a\\b", kNoError, Text("ab")},
        // Doubled special characters stand for themselves.
        LineCase{"100%%", kNoError, Text("100%") + kLineEnd}, LineCase{"a##b", kNoError, Text("a#b") + kLineEnd},
        LineCase{"^^~~||", kNoError, Text("^~|") + kLineEnd}, LineCase{"end\\\\", kNoError, Text("end\\") + kLineEnd},
        LineCase{"%%%", kNoError, Text("%") + kLineEnd},
        // Highlights and the marker.
        LineCase{"^a~b|", kNoError, Bytes{16, 'a', 17, 'b', 29} + kLineEnd},
        // Control characters, with the 0 prefix on the format's own codes.
        LineCase{"#65#", kNoError, Text("A") + kLineEnd}, LineCase{"#000065#", kNoError, Text("A") + kLineEnd},
        LineCase{"#0#", kNoError, Bytes{0} + kLineEnd},
        LineCase{"#16# #17# #20# #29# #30#\\", kNoError, Bytes{0, 16, ' ', 0, 17, ' ', 0, 20, ' ', 0, 29, ' ', 0, 30}},
        LineCase{"#15#.#18#.#19#.#21#.#28#.#31#\\", kNoError, Bytes{15, '.', 18, '.', 19, '.', 21, '.', 28, '.', 31}},
        // Two brackets side by side read as a doubled mark inside the first.
        LineCase{"#16##17#", kWrongDigit, {}}, LineCase{"#255#", kNoError, Bytes{255} + kLineEnd},
        LineCase{"#256#", kControlCharacterTooLarge, {}},
        LineCase{"x#9999999999#", kControlCharacterTooLarge, Text("x")},
        // Hypertext indices.
        LineCase{"%2047%", kNoError, Bytes{30, 7, 255} + kLineEnd}, LineCase{"%0%\\", kNoError, Bytes{30, 0, 0}},
        LineCase{"%256%\\", kNoError, Bytes{30, 1, 0}}, LineCase{"%2048%", kHypertextIndexTooLarge, {}},
        LineCase{"%99999999%", kHypertextIndexTooLarge, {}},
        // An open bracket at the end of the line is dropped.
        LineCase{"abc%12", kNoError, Text("abc") + kLineEnd}, LineCase{"abc#12", kNoError, Text("abc") + kLineEnd},
        LineCase{"abc%", kNoError, Text("abc") + kLineEnd}, LineCase{"abc%12\\", kNoError, Text("abc")},
        // Errors keep what came before them and add no line end.
        LineCase{"x%1a%", kWrongDigit, Text("x")}, LineCase{"x# 1#", kWrongDigit, Text("x")},
        LineCase{"x%1##", kWrongDigit, Text("x")}, LineCase{"x%1#2#%", kSymbolsMixedUp, Text("x")},
        LineCase{"x#1%2%#", kSymbolsMixedUp, Text("x")},
        // Any byte value outside the brackets is a plain character.
        LineCase{std::string("\x00\x7f\x80\xff\r", 5), kNoError, Bytes{0, 0x7F, 0x80, 0xFF, 13} + kLineEnd}));

TEST(MsgcompTextLimit, TextEndsAt2048BytesWithError11AndKeepsWholeCodes) {
  MessageBuffer message;
  message.Start(1, message_file::kPage);
  const std::string filler(2046, 'x');
  ASSERT_EQ(CompileTextLine(filler + "\\", message), kNoError);
  ASSERT_EQ(CompileTextLine("", message), kNoError);
  EXPECT_EQ(message.text().size(), 2048u);
  EXPECT_EQ(CompileTextLine("y", message), kMessageTooLong);
  EXPECT_EQ(message.text().size(), 2048u);

  message.Start(2, message_file::kPage);
  ASSERT_EQ(CompileTextLine(std::string(2046, 'x') + "\\", message), kNoError);
  // The index needs three bytes; two are left, and half a code is never written.
  EXPECT_EQ(CompileTextLine("%5%", message), kMessageTooLong);
  ASSERT_EQ(message.text().size(), 2046u);
  EXPECT_EQ(message.text().back(), 'x');
}

TEST(MsgcompTextLimit, LinesOutsideAMessageAreCheckedButGoNowhere) {
  MessageBuffer nowhere;
  for (int line = 0; line < 100; ++line) ASSERT_EQ(CompileTextLine(std::string(80, 'x'), nowhere), kNoError);
  EXPECT_TRUE(nowhere.text().empty());
  EXPECT_EQ(CompileTextLine("%x%", nowhere), kWrongDigit);
}

}  // namespace
}  // namespace pelkova::msgcomp
