/*
 * Compiles small sources from strings and compares the error, its line and the complete set of
 * stored messages. Compile feeds a source in one piece and finishes it, and Stored turns the table
 * into a map, so a message too many or too few fails as surely as a wrong text. The case table
 * covers headers, comments, duplicates and line lengths; separate tests take up line ends, pieces
 * of different sizes, the 2048-byte limit, raw byte values and a full table. In the expected maps
 * kind 0 comes from "@" and kind 1 from "&".
 */
#include "messages/msgcomp/source_compiler.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "messages/msgcomp/compiler_errors.h"

namespace pelkova::msgcomp {
namespace {

namespace mf = message_file;

std::span<const uint8_t> Bytes(std::string_view text) {
  return {reinterpret_cast<const uint8_t*>(text.data()), text.size()};
}

// Finish is needed even for a source that ends with a line feed: a message is stored only when the
// next header or the end of the source closes it.
SourceCompiler Compile(std::string_view source) {
  SourceCompiler compiler;
  compiler.Feed(Bytes(source));
  compiler.Finish();
  return compiler;
}

// Every stored message as number -> kind and text, for whole comparisons.
std::map<int, std::pair<int, std::string>> Stored(const SourceCompiler& compiler) {
  std::map<int, std::pair<int, std::string>> stored;
  const MessageTable& messages = compiler.messages();
  for (uint32_t n = 0; n < mf::kNumberCount; ++n) {
    if (!messages.HasText(n)) continue;
    // A record begins with its length, which is dropped here to leave the bare text.
    const auto text = messages.Record(n).subspan(mf::kLengthSize);
    stored[static_cast<int>(n)] = {messages.Kind(n), std::string(text.begin(), text.end())};
  }
  return stored;
}

using Messages = std::map<int, std::pair<int, std::string>>;

struct SourceCase {
  std::string source;
  int error;
  uint32_t line;
  Messages messages;
};

class MsgcompSource : public testing::TestWithParam<SourceCase> {};

TEST_P(MsgcompSource, CompilesTheSource) {
  const SourceCase& c = GetParam();
  const SourceCompiler compiler = Compile(c.source);
  EXPECT_EQ(compiler.error(), c.error);
  if (c.error != kNoError) {
    EXPECT_EQ(compiler.error_line(), c.line);
  }
  EXPECT_EQ(Stored(compiler), c.messages);
}

const std::string kLong80(80, 'x');
const std::string kLong81(81, 'x');

INSTANTIATE_TEST_SUITE_P(
    Sources, MsgcompSource,
    testing::Values(SourceCase{"", kNoError, 0, {}}, SourceCase{"@12:Hello\\\n", kNoError, 0, {{12, {0, "Hello"}}}},
                    SourceCase{"@12:Hello\n", kNoError, 0, {{12, {0, "Hello\r\n"}}}},
                    SourceCase{"@12:\nabc\n", kNoError, 0, {{12, {0, "\r\nabc\r\n"}}}},
                    SourceCase{"&7:page\n&&x\n@@y\n", kNoError, 0, {{7, {1, "page\r\n&x\r\n@y\r\n"}}}},
                    SourceCase{"@1:\\\n..\n.\n. a comment\n", kNoError, 0, {{1, {0, ".\r\n"}}}},
                    SourceCase{"@1:a\n\n\nb\n", kNoError, 0, {{1, {0, "a\r\n\r\n\r\nb\r\n"}}}},
                    SourceCase{
                        "@1:last line without a line end", kNoError, 0, {{1, {0, "last line without a line end\r\n"}}}},
                    SourceCase{"@0:zero\\\n@4095:top\\", kNoError, 0, {{0, {0, "zero"}}, {4095, {0, "top"}}}},
                    SourceCase{"@0004095:x\\", kNoError, 0, {{4095, {0, "x"}}}},
                    // No text, no message: the number stays free.
                    SourceCase{"@1:\\\n@2:\\\n.only a comment\n", kNoError, 0, {}},
                    SourceCase{"@5:\\\n@5:b\n", kNoError, 0, {{5, {0, "b\r\n"}}}},
                    SourceCase{"@5:a\n@5:\\\n", kNoError, 0, {{5, {0, "a\r\n"}}}},
                    // Lines before the first header belong to no message.
                    SourceCase{"preface\n\n@1:a\\\n", kNoError, 0, {{1, {0, "a"}}}},
                    SourceCase{"pre%x%\n@1:a\n", kWrongDigit, 1, {}},
                    // Header lines.
                    SourceCase{"@1:a\\\n@\n@2:b\n", kNoMessageNumber, 2, {{1, {0, "a"}}}},
                    SourceCase{"&", kNoMessageNumber, 1, {}},
                    SourceCase{"@1:a\\\n@:b\n", kNoMessageNumber, 2, {{1, {0, "a"}}}},
                    SourceCase{"@1:a\\\n@1a:b\n", kWrongNumberCharacter, 2, {{1, {0, "a"}}}},
                    SourceCase{"@1:a\\\n@ 2:b\n", kWrongNumberCharacter, 2, {{1, {0, "a"}}}},
                    SourceCase{"@1:a\\\n@4096:b\n", kNumberTooLarge, 2, {{1, {0, "a"}}}},
                    SourceCase{"@1:a\\\n@99999999999:b\n", kNumberTooLarge, 2, {{1, {0, "a"}}}},
                    SourceCase{"@1:a\\\n@12\n", kNumberUnfinished, 2, {{1, {0, "a"}}}},
                    SourceCase{"@1:a\\\n@2:x%z%\n", kWrongDigit, 2, {{1, {0, "a"}}, {2, {0, "x"}}}},
                    // A number used twice: reported where the second message ends.
                    SourceCase{"@5:a\n@5:b\n", kNumberAlreadyUsed, 2, {{5, {0, "a\r\n"}}}},
                    SourceCase{"@5:a\n@5:b\nmore\n@7:c\n", kNumberAlreadyUsed, 4, {{5, {0, "a\r\n"}}}},
                    SourceCase{"@5:a\n&5:b\nmore\n", kNumberAlreadyUsed, 3, {{5, {0, "a\r\n"}}}},
                    // After an error the gathered text is kept, and nothing later is read.
                    SourceCase{"@1:a\n@2:b\nc%x%d\n@3:z\n", kWrongDigit, 3, {{1, {0, "a\r\n"}}, {2, {0, "b\r\nc"}}}},
                    SourceCase{"@5:a\n@5:b\n@6:c%x%\n", kNumberAlreadyUsed, 3, {{5, {0, "a\r\n"}}}},
                    SourceCase{"@5:a\n@5:b\n%x%\n", kWrongDigit, 3, {{5, {0, "a\r\n"}}}},
                    // Line length: 80 characters, the line end not counted.
                    SourceCase{"@1:\\\n" + kLong80.substr(1) + "\\\n", kNoError, 0, {{1, {0, kLong80.substr(1)}}}},
                    SourceCase{"@1:\\\n" + kLong80 + "\r\n", kNoError, 0, {{1, {0, kLong80 + "\r\n"}}}},
                    SourceCase{"@1:\\\n" + kLong80, kNoError, 0, {{1, {0, kLong80 + "\r\n"}}}},
                    SourceCase{"@1:a\\\n" + kLong81 + "\n@2:b\n", kInputLineTooLong, 2, {{1, {0, "a"}}}},
                    SourceCase{"@1:a\\\n" + kLong80 + "\r\r\n", kInputLineTooLong, 2, {{1, {0, "a"}}}},
                    SourceCase{"." + kLong80 + "\n", kInputLineTooLong, 1, {}},
                    SourceCase{"@1:a\\\n" + std::string(100000, 'y'), kInputLineTooLong, 2, {{1, {0, "a"}}}}));

TEST(MsgcompSourceLineEnds, CrLfAndLfCompileAlike) {
  const std::string lf = "preface\n@1:Title\\\n&2:\nA help page with ^bold^ and ~more~,\n%12% and #7#.\n\n..\n@3:x\n";
  std::string crlf;
  for (const char c : lf) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
  const SourceCompiler from_lf = Compile(lf);
  const SourceCompiler from_crlf = Compile(crlf);
  EXPECT_EQ(from_lf.error(), kNoError);
  EXPECT_EQ(from_crlf.error(), kNoError);
  EXPECT_EQ(Stored(from_lf), Stored(from_crlf));
  // Guards against two results that agree only because both are empty.
  EXPECT_EQ(Stored(from_lf).size(), 3u);
}

TEST(MsgcompSourceLineEnds, PiecesOfAnySizeCompileAlike) {
  const std::string source = "@1:a\r\n&2:\r\n" + kLong80 + "\r\n" + kLong80.substr(1) + "\\\n@3:" + kLong81 + "\n";
  const SourceCompiler whole = Compile(source);
  ASSERT_EQ(whole.error(), kInputLineTooLong);
  // Size 1 parts each CR from its LF; 81 to 83 lie around the 82 characters at which Feed gives up
  // on a line.
  for (size_t piece : {1, 2, 3, 7, 81, 82, 83}) {
    SCOPED_TRACE(piece);
    SourceCompiler pieces;
    for (size_t at = 0; at < source.size(); at += piece) {
      pieces.Feed(Bytes(std::string_view(source).substr(at, piece)));
    }
    pieces.Finish();
    EXPECT_EQ(pieces.error(), whole.error());
    EXPECT_EQ(pieces.error_line(), whole.error_line());
    EXPECT_EQ(Stored(pieces), Stored(whole));
  }
}

TEST(MsgcompSourceLimits, TextOver2048BytesEndsWithError11AndKeepsTheFirst2048) {
  std::string source = "@1:\n";
  const std::string line(78, 'z');
  for (int i = 0; i < 30; ++i) source += line + "\n";
  source += "@2:b\n";
  const SourceCompiler compiler = Compile(source);
  EXPECT_EQ(compiler.error(), kMessageTooLong);
  // 2 bytes for the header line, then 80 per line: the 26th text line (line
  // 27 of the source) overflows after 46 of its characters.
  EXPECT_EQ(compiler.error_line(), 27u);
  // Nothing is read after the error, so message 2 is absent, while Finish still stores the full
  // 2048 bytes of message 1.
  const Messages stored = Stored(compiler);
  ASSERT_EQ(stored.size(), 1u);
  EXPECT_EQ(stored.at(1).second.size(), 2048u);
}

// Inside a message each line would give 82 bytes, 8200 in all and four times the limit, but with
// no message started nothing is gathered.
TEST(MsgcompSourceLimits, LongPrefaceBeforeTheFirstHeaderIsNoError) {
  std::string source;
  for (int i = 0; i < 100; ++i) source += std::string(80, 'p') + "\n";
  source += "@1:a\\\n";
  const SourceCompiler compiler = Compile(source);
  EXPECT_EQ(compiler.error(), kNoError);
  EXPECT_EQ(Stored(compiler), (Messages{{1, {0, "a"}}}));
}

// A line holds at most 64 of the byte values, which keeps it under 80 characters even with the
// header on the first. The error comes on that first line already: "#", value 35, opens a bracket,
// and the "$" after it is no digit. Message 1 then keeps the values 0 to 34 without the LF, 34
// bytes.
TEST(MsgcompSourceHostile, AnyByteValueCompilesWithoutFault) {
  std::string source = "@1:";
  for (int b = 0; b < 256; ++b) {
    if (b == '\n') continue;
    source += static_cast<char>(b);
    if (b % 64 == 63) source += "\n";
  }
  const SourceCompiler compiler = Compile(source);
  // "#", "%" and friends make this an error at some point; what matters is
  // that the run ends in order with what came before kept.
  EXPECT_TRUE(compiler.Failed());
  EXPECT_TRUE(compiler.messages().HasText(1));

  // The length is given because the text holds a zero byte, at which a plain literal would end:
  // three characters of header, five values, the backslash and the LF make 10.
  const std::string plain("@2:\x00\x01\x1a\xfe\xff\\\n", 10);
  EXPECT_EQ(Stored(Compile(plain)), (Messages{{2, {0, std::string("\x00\x01\x1a\xfe\xff", 5)}}}));
}

// Even numbers become kind 0 and odd ones kind 1, each with its own number as text, so 4095 must
// come back as kind 1 with "4095". The count of 4096 shows that none was refused or lost.
TEST(MsgcompSourceHostile, EveryMessageNumberOnceFillsTheTable) {
  std::string source;
  for (int n = 0; n <= 4095; ++n) source += (n % 2 ? "&" : "@") + std::to_string(n) + ":" + std::to_string(n) + "\\\n";
  const SourceCompiler compiler = Compile(source);
  EXPECT_EQ(compiler.error(), kNoError);
  EXPECT_EQ(compiler.messages().Highest(), 4095);
  const Messages stored = Stored(compiler);
  EXPECT_EQ(stored.size(), 4096u);
  EXPECT_EQ(stored.at(4095), (std::pair<int, std::string>{1, "4095"}));
}

}  // namespace
}  // namespace pelkova::msgcomp
