/*
 * Checks how program arguments turn into file names. The plain tests join arguments into one line
 * of limited length. The table-driven ones scan such a line: the first suite makes a single name
 * per case, while the second draws the source and then the destination from the same scanner, with
 * the finished source name as the default for the destination. In both suites a name is compared
 * only where kNoError is expected.
 */
#include "messages/msgcomp/command_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "messages/msgcomp/compiler_errors.h"

namespace pelkova::msgcomp {
namespace {

TEST(MsgcompCommandLine, JoinsArgumentsEachFollowedByABlank) {
  EXPECT_EQ(JoinArguments({}), "");
  const std::vector<std::string_view> two = {"text", "out.msg"};
  EXPECT_EQ(JoinArguments(two), "text out.msg ");
}

TEST(MsgcompCommandLine, JoinedLineIsCutAtOneHundredCharacters) {
  const std::string long_argument(70, 'a');
  const std::vector<std::string_view> arguments = {long_argument, long_argument, "b"};
  const std::string line = JoinArguments(arguments);
  // The first argument and its blank take 71 of the 100 places, so 29 letters of the second
  // remain. The rest of it, its blank and "b" are dropped without an error.
  EXPECT_EQ(line, long_argument + " " + std::string(29, 'a'));
}

// One call of MakeFileName: the first three fields go in, the last two are expected back. Failing
// cases leave name empty, as it is not looked at.
struct NameCase {
  std::string line;
  std::string default_name;
  std::string extension;
  int error;
  std::string name;
};

class MsgcompFileName : public testing::TestWithParam<NameCase> {};

TEST_P(MsgcompFileName, BuildsTheNameOrReportsTheError) {
  const NameCase& c = GetParam();
  CommandLineScanner scanner(c.line);
  std::string name;
  EXPECT_EQ(MakeFileName(scanner, c.default_name, c.extension, name), c.error);
  if (c.error == kNoError) {
    EXPECT_EQ(name, c.name);
  }
}

// The cases fix the order of the rules. An unquoted item is upper-cased and a quoted one keeps its
// case; the extension is added only when the item has no ".", so "a." stays "A." with nothing
// after it. The cut to 20 characters comes after that: 17 letters plus ".HLP" make 21, and the
// last letter is lost.
INSTANTIATE_TEST_SUITE_P(
    Items, MsgcompFileName,
    testing::Values(NameCase{"", "", "HLP", kNoSourceName, ""}, NameCase{"   ", "", "HLP", kNoSourceName, ""},
                    NameCase{"text ", "", "HLP", kNoError, "TEXT.HLP"}, NameCase{"a.b ", "", "HLP", kNoError, "A.B"},
                    NameCase{"sub\\a. ", "", "HLP", kNoError, "SUB\\A."},
                    NameCase{"\"my file\" ", "", "HLP", kNoError, "my file.HLP"},
                    NameCase{"1.HLP ", "", "HLP", kIllegalFileName, ""},
                    NameCase{"/X ", "", "HLP", kIllegalFileName, ""}, NameCase{"+ ", "", "HLP", kIllegalFileName, ""},
                    NameCase{"A,B ", "", "HLP", kIllegalFileName, ""}, NameCase{"A/X ", "", "HLP", kNoError, "A.HLP"},
                    // Names hold 20 characters, the extension included.
                    NameCase{"ABCDEFGHIJKLMNOP.HLP ", "", "HLP", kNoError, "ABCDEFGHIJKLMNOP.HLP"},
                    NameCase{"ABCDEFGHIJKLMNOPQRSTUVWXY.HLP ", "", "HLP", kNoError, "ABCDEFGHIJKLMNOPQRST"},
                    NameCase{"ABCDEFGHIJKLMNOPQ ", "", "HLP", kNoError, "ABCDEFGHIJKLMNOPQ.HL"},
                    NameCase{"", "ABCDEFGHIJKLMNOPQR.HLP", "MSG", kNoError, "ABCDEFGHIJKLMNOPQR.M"},
                    // The default: the source name before its first ".".
                    NameCase{"", "TEXT.HLP", "MSG", kNoError, "TEXT.MSG"},
                    NameCase{"", "A.B.C", "MSG", kNoError, "A.MSG"}, NameCase{"", "TEXT", "MSG", kNoError, "TEXT.MSG"},
                    NameCase{"out ", "TEXT.HLP", "MSG", kNoError, "OUT.MSG"},
                    // The same name as the default, in any case, is the same file.
                    NameCase{"", "A.MSG", "MSG", kSameFile, ""},
                    NameCase{"text.hlp ", "TEXT.HLP", "MSG", kSameFile, ""},
                    NameCase{"\"text.hlp\" ", "TEXT.HLP", "MSG", kSameFile, ""},
                    NameCase{"\"a\" ", "A.MSG", "MSG", kSameFile, ""}));

// One whole command line. When source_error is not kNoError the destination fields are unused, and
// the cases fill them with 0 and "".
struct CommandCase {
  std::string line;
  int source_error;
  std::string source;
  int destination_error;
  std::string destination;
};

class MsgcompCommand : public testing::TestWithParam<CommandCase> {};

TEST_P(MsgcompCommand, TakesSourceThenDestination) {
  const CommandCase& c = GetParam();
  CommandLineScanner scanner(c.line);
  std::string source;
  // An assertion that ends the test, because the destination below is built from this source name.
  ASSERT_EQ(MakeFileName(scanner, "", "HLP", source), c.source_error);
  if (c.source_error != kNoError) return;
  EXPECT_EQ(source, c.source);
  std::string destination;
  // The scanner goes on behind the source item. With nothing left on the line, the name comes from
  // source: "TEXT " gives TEXT.HLP first and then TEXT.MSG.
  EXPECT_EQ(MakeFileName(scanner, source, "MSG", destination), c.destination_error);
  if (c.destination_error == kNoError) {
    EXPECT_EQ(destination, c.destination);
  }
}

// "A.MSG " shows the default running into its own source: the destination also becomes A.MSG,
// hence kSameFile. A bad second item such as "/X" or "7" is an error and does not fall back to the
// default.
INSTANTIATE_TEST_SUITE_P(Lines, MsgcompCommand,
                         testing::Values(CommandCase{"", kNoSourceName, "", 0, ""},
                                         CommandCase{"TEXT ", kNoError, "TEXT.HLP", kNoError, "TEXT.MSG"},
                                         CommandCase{"A.MSG ", kNoError, "A.MSG", kSameFile, ""},
                                         CommandCase{"1.HLP ", kIllegalFileName, "", 0, ""},
                                         CommandCase{"A.HLP /X ", kNoError, "A.HLP", kIllegalFileName, ""},
                                         CommandCase{"A.HLP 7 ", kNoError, "A.HLP", kIllegalFileName, ""},
                                         CommandCase{"A B ", kNoError, "A.HLP", kNoError, "B.MSG"},
                                         // Items after the second are never read.
                                         CommandCase{"A B 1.X /Y ", kNoError, "A.HLP", kNoError, "B.MSG"},
                                         CommandCase{"\"my texts\" out ", kNoError, "my texts.HLP", kNoError,
                                                     "OUT.MSG"}));

}  // namespace
}  // namespace pelkova::msgcomp
