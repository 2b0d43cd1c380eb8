/*
 * Runs RunMessageCompiler on real files in a temporary directory and checks what a user would see:
 * the exit code, both output streams and the files left behind. The fixture ties the directory, a
 * DosFiles rooted in it and two string streams together, and each test writes its source, calls
 * Run and reads the results back. A table of refused command lines shares one test body. In the
 * message files checked here the texts start at offset 128, each behind two length bytes.
 */
#include "messages/msgcomp/run_compiler.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "messages/message_file_format.h"
#include "platform/byte_order.h"
#include "tests/support/temp_directory.h"

namespace pelkova::msgcomp {
namespace {

namespace mf = message_file;
using Bytes = std::vector<uint8_t>;

Bytes Text(std::string_view text) { return Bytes(text.begin(), text.end()); }

class MsgcompRun : public ::testing::Test {
 protected:
  // Empties both streams first, so a test can run the compiler several times and see the output of
  // the last run only.
  int Run(const std::vector<std::string_view>& arguments) {
    out_.str("");
    err_.str("");
    return RunMessageCompiler(arguments, files_, out_, err_);
  }
  bool Exists(std::string_view name) const { return std::filesystem::exists(dir_.Path() / name); }
  // Sorted because directory order is unspecified. The order is by character value, so capitals
  // come first and "TEXT.MSG" stands before "text.hlp".
  std::vector<std::string> Entries() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir_.Path())) names.push_back(entry.path().filename());
    std::ranges::sort(names);
    return names;
  }

  // Must stay above files_: members are initialized in the order declared, and files_ takes its
  // root from this directory's path.
  pelkova::testing::TempDirectory dir_;
  DosFiles files_{dir_.Path().string()};
  std::ostringstream out_;
  std::ostringstream err_;
};

TEST_F(MsgcompRun, CompilesNameIntoNameMsgWithTheListing) {
  dir_.WriteFile("text.hlp", Text("@1:Title\\\n&2:Page\n"));
  EXPECT_EQ(Run({"text"}), kExitSuccess);
  // Message 1 takes 7 bytes from 128, two for the length and five for "Title". The page does not
  // follow at 135 but starts at 256, which makes three records of 128 bytes.
  EXPECT_EQ(out_.str(), "    1    0       128\n    2    1       256\n");
  EXPECT_EQ(err_.str(), "");
  const Bytes file = dir_.ReadFile("TEXT.MSG");
  ASSERT_EQ(file.size(), 384u);
  EXPECT_EQ(ReadLittle32(file, 0), mf::Header(1, 2));
  // The length 6 counts the CR LF added after "Page", high byte first.
  EXPECT_EQ(Bytes(file.begin() + 256, file.begin() + 262), (Bytes{0, 6, 'P', 'a', 'g', 'e'}));
  EXPECT_EQ(Entries(), (std::vector<std::string>{"TEXT.MSG", "text.hlp"})) << "no temporary left behind";
}

// The argument "B" has to find the old b.msg despite its small letter and replace it under that
// name. The new file has 256 bytes, so nothing of the old 4096 may remain, and its text begins at
// 130.
TEST_F(MsgcompRun, ReplacesAnExistingDestination) {
  dir_.WriteFile("A.HLP", Text("@1:new\\\n"));
  dir_.WriteFile("b.msg", Bytes(4096, 0xEE));
  EXPECT_EQ(Run({"A", "B"}), kExitSuccess);
  const Bytes file = dir_.ReadFile("b.msg");
  ASSERT_EQ(file.size(), 256u);
  EXPECT_EQ(file[130], 'n');
  EXPECT_FALSE(Exists("B.MSG"));
}

constexpr std::string_view kUsageLine = "Usage: msgcomp SOURCE[.HLP] [DESTINATION[.MSG]]\n";

struct RefusedCase {
  std::vector<std::string_view> arguments;
  std::string report;
  std::string error_output = "";
};

class MsgcompRunRefused : public MsgcompRun, public ::testing::WithParamInterface<RefusedCase> {};

// Errors 1 to 5 end the line without a line break and write nothing; a
// command line without a name also gets the usage.
TEST_P(MsgcompRunRefused, ReportsAndLeavesTheFilesAlone) {
  // A.MSG holds source text too, because one case names it as the source and its default
  // destination is then itself.
  dir_.WriteFile("A.MSG", Text("@1:x\n"));
  dir_.WriteFile("A.HLP", Text("@1:x\n"));
  EXPECT_EQ(Run(GetParam().arguments), kExitReportedError);
  EXPECT_EQ(out_.str(), GetParam().report);
  EXPECT_EQ(err_.str(), GetParam().error_output);
  EXPECT_EQ(Entries(), (std::vector<std::string>{"A.HLP", "A.MSG"}));
  EXPECT_EQ(dir_.ReadFile("A.MSG"), Text("@1:x\n"));
  EXPECT_EQ(dir_.ReadFile("A.HLP"), Text("@1:x\n"));
}

// The usage expected on err begins with a line break, since the report on out ends without one.
// The same-file cases show that quotes, case, a leading ".\" or a drive letter do not hide that
// both names lead to A.HLP.
INSTANTIATE_TEST_SUITE_P(
    Lines, MsgcompRunRefused,
    ::testing::Values(RefusedCase{{}, "Error [1]: no source filename specified", "\n" + std::string(kUsageLine)},
                      RefusedCase{{"MISSING"}, "Error [2]: source file not found"},
                      RefusedCase{{"A.HLP", "NODIR\\X.MSG"}, "Error [3]: error opening destination file"},
                      RefusedCase{{"1.HLP"}, "Error [4]: illegal filename specified"},
                      RefusedCase{{"A", "/X"}, "Error [4]: illegal filename specified"},
                      // Help is asked for by the first argument only.
                      RefusedCase{{"A", "-h"}, "Error [4]: illegal filename specified"},
                      RefusedCase{{"A.MSG"}, "Error [5]: source and destination same file"},
                      RefusedCase{{"'a.hlp'", "A.HLP"}, "Error [5]: source and destination same file"},
                      // Other spellings of the source's own path.
                      RefusedCase{{"A.HLP", ".\\A.HLP"}, "Error [5]: source and destination same file"},
                      RefusedCase{{"A.HLP", "C:a.hlp"}, "Error [5]: source and destination same file"}));

// On a terminal both streams land on one screen, in the order written.
TEST_F(MsgcompRun, UsageAfterAMissingNameStartsOnALineOfItsOwn) {
  std::ostringstream screen;
  EXPECT_EQ(RunMessageCompiler({}, files_, screen, screen), kExitReportedError);
  EXPECT_EQ(screen.str(), "Error [1]: no source filename specified\n" + std::string(kUsageLine));
}

TEST_F(MsgcompRun, HelpPrintsTheUsageAndCompilesNothing) {
  dir_.WriteFile("A.HLP", Text("@1:x\n"));
  const std::vector<std::vector<std::string_view>> asks{{"--help"}, {"-h"}, {"-h", "A"}};
  for (const auto& arguments : asks) {
    SCOPED_TRACE(arguments.front());
    EXPECT_EQ(Run(arguments), kExitSuccess);
    EXPECT_TRUE(out_.str().starts_with(kUsageLine)) << out_.str();
    EXPECT_NE(out_.str().find("Exit codes"), std::string::npos) << out_.str();
    EXPECT_EQ(err_.str(), "");
    EXPECT_EQ(Entries(), (std::vector<std::string>{"A.HLP"}));
  }
}

TEST_F(MsgcompRun, SourceErrorIsReportedWithItsLineAndTheFileStillWritten) {
  dir_.WriteFile("T.HLP", Text("@1:one\r\n@2:two\r\nbad %x% here\r\n@3:three\r\n"));
  EXPECT_EQ(Run({"T"}), kExitReportedError);
  EXPECT_EQ(out_.str(),
            "Error [21]: Number specified contains wrong characters (Line#3)\n"
            "    1    0       128\n"
            "    2    0       135\n");
  const Bytes file = dir_.ReadFile("T.MSG");
  ASSERT_EQ(file.size(), 256u);
  EXPECT_EQ(ReadLittle32(file, 4 * 2), mf::Entry(135, mf::kResident));
  EXPECT_EQ(Bytes(file.begin() + 135, file.begin() + 146), (Bytes{0, 9, 't', 'w', 'o', 13, 10, 'b', 'a', 'd', ' '}));
  EXPECT_EQ(ReadLittle32(file, 4 * 3), mf::kEndMark);
}

TEST_F(MsgcompRun, QuotedNameKeepsItsBlanksAndCase) {
  dir_.WriteFile("my texts.hlp", Text("@1:a\\\n"));
  // Unquoted, "text" became TEXT.MSG in the first test; here the small letters stay and only the
  // added extension is in capitals.
  EXPECT_EQ(Run({"\"my texts\""}), kExitSuccess);
  EXPECT_TRUE(Exists("my texts.MSG"));
}

TEST_F(MsgcompRun, EmptySourceGivesTheOneRecordFile) {
  dir_.WriteFile("E.HLP", {});
  EXPECT_EQ(Run({"E"}), kExitSuccess);
  EXPECT_EQ(out_.str(), "");
  Bytes expected(128, 0);
  expected[0] = 1;
  expected[2] = 1;
  EXPECT_EQ(dir_.ReadFile("E.MSG"), expected);
}

TEST_F(MsgcompRun, DirectoryIsNoSource) {
  std::filesystem::create_directory(dir_.Path() / "D.HLP");
  EXPECT_EQ(Run({"D"}), kExitReportedError);
  EXPECT_EQ(out_.str(), "Error [2]: source file not found");
  EXPECT_FALSE(Exists("D.MSG"));
}

// The process's own memory file opens as a regular file and fails every read
// at offset 0 with an I/O error: a disk that fails under the reader.
TEST_F(MsgcompRun, FailingReadEndsAtOnceAndKeepsTheOldDestination) {
  std::filesystem::create_symlink("/proc/self/mem", dir_.Path() / "BAD.HLP");
  dir_.WriteFile("BAD.MSG", Text("old"));
  EXPECT_EQ(Run({"BAD"}), kExitDiskFailure);
  EXPECT_EQ(out_.str(), "");
  EXPECT_EQ(err_.str(), "msgcomp: cannot read BAD.HLP: device not ready (input/output error)\n");
  // The old destination keeps its bytes, and the directory shows no temporary file either.
  EXPECT_EQ(dir_.ReadFile("BAD.MSG"), Text("old"));
  EXPECT_EQ(Entries(), (std::vector<std::string>{"BAD.HLP", "BAD.MSG"}));
}

}  // namespace
}  // namespace pelkova::msgcomp
