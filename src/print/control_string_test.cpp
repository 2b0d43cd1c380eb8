/*
 * Runs a table of typed strings through DecodeControlString and compares the whole result with the
 * expected bytes, one named test per row.
 */
#include "print/control_string.h"

#include <gtest/gtest.h>

#include <string>

namespace pelkova {
namespace {

struct DecodeCase {
  // Becomes the test's suffix, so it must be unique in the table and hold only letters, digits and
  // underscores.
  const char* name;
  std::string typed;
  // A std::string compares by length too, so an expected zero byte counts.
  std::string bytes;
};

class DecodeControlStringTest : public ::testing::TestWithParam<DecodeCase> {};

TEST_P(DecodeControlStringTest, GivesTheBytesOfTheEscapes) {
  EXPECT_EQ(DecodeControlString(GetParam().typed), GetParam().bytes);
}

// The literals double each backslash: the row written \\0\\x feeds in \0\x, where the second
// backslash is the middle of three escape characters and x is the last. The value 300 wraps to 44.
INSTANTIATE_TEST_SUITE_P(
    Escapes, DecodeControlStringTest,
    ::testing::Values(DecodeCase{"PlainTextIsCopied", "abc 12", "abc 12"},
                      DecodeCase{"ThreeDigitsGiveTheirByte", "\\027E", std::string("\x1b") + "E"},
                      DecodeCase{"TwoBackslashesGiveOne", "a\\\\b", "a\\b"},
                      DecodeCase{"TwoBackslashesEndTheEscape", "\\\\027", "\\027"},
                      DecodeCase{"DigitsAroundALetterJoin", "\\1x2", "\x0c"},
                      DecodeCase{"ALastLetterIsTaken", "\\12x", "x"},
                      DecodeCase{"NoDigitsBeforeALastDigit", "\\ab0", std::string(1, '\0')},
                      DecodeCase{"ValuesWrapAt256", "\\300", std::string(1, static_cast<char>(300 % 256))},
                      DecodeCase{"ABackslashInsideAnEscapeCountsAsACharacter", "\\0\\x", "x"},
                      DecodeCase{"EscapesFollowEachOther", "\\027&\\108\\\\", std::string("\x1b&") + "l\\"},
                      DecodeCase{"AnEscapeCutShortGivesNothing", "ab\\02", "ab"},
                      DecodeCase{"ALoneBackslashAtTheEndGivesNothing", "ab\\", "ab"}),
    [](const ::testing::TestParamInfo<DecodeCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace pelkova
