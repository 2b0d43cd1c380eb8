// The real program in a real terminal: the channel report with F8, printed
// while the screen stays in use, the wait for the printer when quitting
// right after it, and printers that fail, told on standard error at the end.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <regex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "channels/channel_records.h"
#include "channels/frequency_plan.h"
#include "messages/message_store.h"
#include "params/working_copies.h"
#include "platform/clock.h"
#include "platform/date_time.h"
#include "platform/files/dos_files.h"
#include "platform/terminal/memory_console.h"
#include "print/channel_report.h"
#include "shell/config_record.h"
#include "shell/configuration.h"
#include "shell/program.h"
#include "shell/version.h"
#include "tests/support/program_session.h"
#include "tests/support/temp_directory.h"

namespace pelkova {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using testing::ProgramSession;
using testing::TempDirectory;

const std::string kProgram = std::string(PELKOVA_BIN_DIR) + "/pelkova";
const std::string kMessageFile = std::string(PELKOVA_BIN_DIR) + "/PELKOVA.MSG";
constexpr int kWaitingForPrinter = 109;
// Field 2, the radio ID, stands in this row of the front page.
constexpr int kRadioIdRow = 6;
// The time the expected report is made for; the printed one has the time of
// printing in its place.
constexpr DateTimeRecord kPlaceholderTime{5, 4, 9, 1, 2, 44};

std::string Stamp(const DateTimeRecord& time) { return FormatDate(time, true) + ", " + FormatTime(time); }

std::string Today() { return FormatDate(RecordOf(SystemClock().Now()), true); }

std::string ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

size_t SizeOf(const fs::path& path) {
  std::error_code error;
  const auto size = fs::file_size(path, error);
  return error ? 0 : static_cast<size_t>(size);
}

// Control bytes in angle brackets, so that a difference in them shows.
std::string Visible(std::string_view bytes) {
  std::string text;
  for (const char c : bytes) {
    const auto b = static_cast<unsigned char>(c);
    text += b >= 32 && b < 127 ? std::string(1, c) : "<" + std::to_string(b) + ">";
  }
  return text;
}

// Where two texts part, with a little of each round there.
std::string FirstDifference(const std::string& printed, const std::string& expected) {
  const auto parted = std::mismatch(printed.begin(), printed.end(), expected.begin(), expected.end());
  const size_t at = static_cast<size_t>(parted.first - printed.begin());
  const size_t from = at < 40 ? 0 : at - 40;
  return "sizes " + std::to_string(printed.size()) + " and " + std::to_string(expected.size()) +
         ", first difference at " + std::to_string(at) + ":\n printed  " + Visible(printed.substr(from, 80)) +
         "\n expected " + Visible(expected.substr(from, 80));
}

class ReportTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!TmuxSession::Available()) GTEST_SKIP() << "tmux is not installed";
    ASSERT_EQ(messages_.LoadMessageFile(kMessageFile, MessageStore::kCapacity), MessageStore::kLoaded);
  }

  // Starts the program with printer LPT1 set to target.
  void Start(const std::string& target) {
    program_.emplace(kProgram, ProgramSession::Options{{}, {{"PELKOVA_LPT1", target}}, errors_path_});
    ASSERT_TRUE(program_->Started()) << program_->Error();
    dates_.push_back(Today());
  }

  TmuxSession& Session() { return program_->Session(); }

  std::string WaitingText() const {
    std::string text(messages_.MessageText(kWaitingForPrinter));
    return text.substr(0, text.find_first_of("\r\n"));
  }

  static std::string Failed(const char* why) {
    ADD_FAILURE() << "no expected report: " << why;
    return {};
  }

  // What F8 prints for the image a fresh start holds, with the printer
  // settings of the configuration the program saved at its start, at the
  // placeholder time. The image is the program's own once its main screen
  // is up (the screen brings fields into their ranges), taken from a run on
  // a memory console.
  std::string FreshImageReport() {
    TempDirectory directory;
    MemoryConsole console;
    const SystemClock clock;
    const DosFiles files(directory.Path().string());
    Program fresh({console, clock, files, [](const char*) -> const char* { return nullptr; }},
                  (fs::path(PELKOVA_BIN_DIR) / "PELKOVA.EXE").string(), {});
    if (!fresh.Startup()) return Failed("the program did not start");
    std::optional<RadioImage> image;
    WorkingCopies working;
    console.SetWaitHook([&](const WaitRequest&) {
      if (!image) {
        image = fresh.Image();
        working = fresh.Working();
        console.PushKeyCode(27);
        console.PushText("y");
      }
      return true;
    });
    try {
      fresh.Run();
    } catch (const ConsoleScriptEnded&) {
      return Failed("the program did not quit");
    }
    if (!image) return Failed("the program did not wait");
    FrequencyPlan plan;
    plan.ResetPlan(working.WorkingHeader[header::kFrequencyPlan.offset]);
    StoreWorkingCopies(*image, working, plan, working.CurrentChannelIndex);

    ConfigRecord config{};
    const std::vector<uint8_t> saved = program_->Directory().ReadFile(kConfigFileName);
    std::copy_n(saved.begin(), std::min(saved.size(), config.size()), config.begin());
    return ChannelReportText({*image, plan, messages_, kPlaceholderTime, kVersion}, ReportSettingsOf(config));
  }

  // The printed report is the expected one with the time of printing, a
  // time of today (of the day the program started or of now, round midnight).
  ::testing::AssertionResult IsTheReport(const std::string& printed, std::string expected) {
    dates_.push_back(Today());
    const std::string placeholder = Stamp(kPlaceholderTime);
    const size_t first = expected.find(placeholder);
    if (first == std::string::npos) return ::testing::AssertionFailure() << "the report has no date";
    if (printed.size() != expected.size()) return ::testing::AssertionFailure() << FirstDifference(printed, expected);
    const std::string stamp = printed.substr(first, placeholder.size());
    if (std::find(dates_.begin(), dates_.end(), stamp.substr(0, stamp.find(','))) == dates_.end()) {
      return ::testing::AssertionFailure() << "printed on \"" << stamp << "\", not today";
    }
    for (size_t at = first; at != std::string::npos; at = expected.find(placeholder, at + stamp.size())) {
      expected.replace(at, placeholder.size(), stamp);
    }
    if (printed != expected) return ::testing::AssertionFailure() << FirstDifference(printed, expected);
    return ::testing::AssertionSuccess();
  }

  bool RowShows(int row, const std::string& text) {
    return Session().WaitUntil([&](const std::string&) { return program_->Row(row).find(text) != std::string::npos; });
  }

  // Esc and "y": the quit question, answered.
  void AnswerQuit() {
    ASSERT_TRUE(Session().SendKeys({"Escape"}));
    ASSERT_TRUE(Session().WaitForText("quit")) << program_->Error();
    ASSERT_TRUE(Session().SendKeys({"y"}));
  }

  std::string StandardError() const { return ReadAll(errors_path_); }

  TempDirectory output_;
  const std::string errors_path_ = output_.Join("stderr.txt");
  const DosFiles files_{"."};
  MessageStore messages_{files_};
  std::optional<ProgramSession> program_;
  std::vector<std::string> dates_;
};

TEST_F(ReportTest, TheReportGoesToTheFileWhileTheScreenStaysInUse) {
  const std::string path = output_.Join("report.prn");
  ASSERT_NO_FATAL_FAILURE(Start("file:" + path));
  const std::string expected = FreshImageReport();

  ASSERT_TRUE(Session().SendKeys({"F8"}));
  ASSERT_TRUE(Session().SendKeys({"Down"}));
  ASSERT_TRUE(Session().SendText("1234"));
  ASSERT_TRUE(Session().SendKeys({"Enter"}));
  EXPECT_TRUE(RowShows(kRadioIdRow, "1234")) << program_->Error();

  EXPECT_TRUE(Session().WaitUntil([&](const std::string&) { return SizeOf(path) >= expected.size(); }))
      << SizeOf(path) << " of " << expected.size() << " bytes";
  EXPECT_TRUE(IsTheReport(ReadAll(path), expected));
  EXPECT_TRUE(program_->Quit(true)) << program_->Error();
  EXPECT_EQ(StandardError(), "LPT1: report 1 appended to " + path + "\n");
}

TEST_F(ReportTest, QuittingRightAfterTheReportLosesNoneOfIt) {
  const std::string path = output_.Join("report.prn");
  ASSERT_NO_FATAL_FAILURE(Start("file:" + path));
  const std::string expected = FreshImageReport();

  ASSERT_TRUE(Session().SendKeys({"F8"}));
  ASSERT_NO_FATAL_FAILURE(AnswerQuit());
  ASSERT_EQ(Session().WaitForExit(), 0) << program_->Error();
  EXPECT_TRUE(IsTheReport(ReadAll(path), expected));
  EXPECT_EQ(StandardError(), "LPT1: report 1 appended to " + path + "\n");
}

// A printer that is busy: a named pipe whose buffer the test has filled, and
// that it reads only once the program has said that it waits.
TEST_F(ReportTest, QuittingWhileThePrinterIsBusyWaitsForItAndSaysSo) {
  const std::string path = output_.Join("printer");
  ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
  const int reader = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  ASSERT_GE(reader, 0);
  const int filler = open(path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
  ASSERT_GE(filler, 0);
  const std::string page(4096, '#');
  size_t filled = 0;
  for (ssize_t count; (count = write(filler, page.data(), page.size())) > 0;) filled += static_cast<size_t>(count);
  close(filler);

  ASSERT_NO_FATAL_FAILURE(Start(path));
  const std::string expected = FreshImageReport();
  ASSERT_TRUE(Session().SendKeys({"F8"}));
  ASSERT_NO_FATAL_FAILURE(AnswerQuit());
  EXPECT_TRUE(Session().WaitForText(WaitingText())) << program_->Error();
  std::this_thread::sleep_for(300ms);
  EXPECT_TRUE(Session().Running()) << "the program must wait for the printer";
  EXPECT_NE(Session().Capture().find(WaitingText()), std::string::npos);

  std::string received;
  const auto deadline = std::chrono::steady_clock::now() + 10s;
  for (;;) {
    char chunk[4096];
    const ssize_t count = read(reader, chunk, sizeof chunk);
    if (count > 0) {
      received.append(chunk, static_cast<size_t>(count));
      continue;
    }
    // No writer left: the program has passed everything on and let go.
    if (count == 0 || std::chrono::steady_clock::now() > deadline) break;
    pollfd ready{reader, POLLIN, 0};
    poll(&ready, 1, 100);
  }
  close(reader);
  ASSERT_EQ(Session().WaitForExit(), 0) << program_->Error();
  ASSERT_GE(received.size(), filled);
  EXPECT_EQ(received.substr(0, filled), std::string(filled, '#'));
  EXPECT_TRUE(IsTheReport(received.substr(filled), expected));
  EXPECT_EQ(StandardError(), "LPT1: report 1 sent to " + path + "\n");
}

// The target fails at once; the text is lost, the program goes on and ends
// as usual, and the end tells what could not be printed and why.
struct FailingTarget {
  std::string setting;  // "@" stands for the test's output folder
  std::string told;     // a pattern of what standard error says
  bool all_counted;     // every byte of the report is counted as lost
};

class FailingTargetTest : public ReportTest, public ::testing::WithParamInterface<FailingTarget> {};

TEST_P(FailingTargetTest, LosesTheTextWithoutCrashOrHangAndTellsWhatWasLost) {
  std::string setting = GetParam().setting;
  setting = std::regex_replace(setting, std::regex("@"), output_.Path().string());
  ASSERT_NO_FATAL_FAILURE(Start(setting));
  const std::string expected = FreshImageReport();

  ASSERT_TRUE(Session().SendKeys({"F8"}));
  ASSERT_TRUE(Session().SendKeys({"PgDn"}));
  EXPECT_TRUE(RowShows(2, "General timing")) << program_->Error();
  EXPECT_TRUE(program_->Quit()) << program_->Error();

  const std::string told = StandardError();
  std::string pattern = std::regex_replace(GetParam().told, std::regex("@"), output_.Path().string());
  EXPECT_TRUE(std::regex_search(told, std::regex(pattern))) << told;
  if (GetParam().all_counted) {
    EXPECT_NE(told.find("LPT1: " + std::to_string(expected.size()) + " bytes could not be printed: "),
              std::string::npos)
        << told << "the report has " << expected.size() << " bytes";
  }
  EXPECT_FALSE(fs::exists(output_.Path() / "missing"));
}

INSTANTIATE_TEST_SUITE_P(
    Report, FailingTargetTest,
    ::testing::Values(
        FailingTarget{"file:@/missing/report.prn",
                      "^LPT1: [0-9]+ bytes could not be printed: cannot open @/missing/report.prn: No such file or "
                      "directory\n$",
                      true},
        // What the command took before it ended is lost with it; the rest
        // meets the closed pipe.
        FailingTarget{"|exit 3", "LPT1: report 1 piped into `exit 3`; the command exited with status 3\n", false}),
    [](const ::testing::TestParamInfo<FailingTarget>& info) {
      return info.param.setting.starts_with("|") ? "ACommandThatFails" : "AFileInAMissingFolder";
    });

}  // namespace
}  // namespace pelkova
