#include "shell/program_question.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "files/data_file.h"
#include "messages/help_viewer.h"
#include "messages/key_reader.h"
#include "platform/terminal/memory_console.h"
#include "shell/program.h"
#include "shell/window_layout.h"
#include "tests/support/message_file_fixture.h"
#include "tests/support/pseudo_terminal.h"
#include "tests/support/settled_image.h"
#include "tests/support/temp_directory.h"

namespace pelkova {
namespace {

using testing::PseudoTerminal;
using testing::SettledImage;
using testing::TempDirectory;

std::string TrimRight(std::string text) {
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

// ---- Fitting the findings into the box -------------------------------------

TEST(FitTextsTest, WholeTextsAsFitWithARowLeftToSayHowManyDidNot) {
  struct Case {
    std::string name;
    std::vector<std::string> texts;
    size_t rows;
    std::vector<std::string> expected;
    size_t left_out;
  };
  const std::string kLong = "channel 12: frequency outside the band";  // two rows of 20
  const std::vector<Case> cases{
      {"AllFitWithoutTheRowForTheRest", {"one", "two", "three"}, 3, {"one", "two", "three"}, 0},
      {"TheLastRowSaysHowManyMore", {"one", "two", "three", "four"}, 3, {"one", "two"}, 2},
      {"FurtherRowsAreIndented", {kLong}, 3, {"channel 12:", "  frequency outside", "  the band"}, 0},
      // Rows hold what the further rows hold after their indent.
      {"RowsOfTheWidthLessTheIndent",
       {"channel 12 frequen", "channel 12 frequenc"},
       3,
       {"channel 12 frequen", "channel 12", "  frequenc"},
       0},
      {"ATextThatDoesNotFitEndsTheList", {"one", kLong, "three"}, 3, {"one"}, 2},
      {"NoTexts", {}, 3, {}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const FittedRows fitted = FitTexts(c.texts, 20, c.rows);
    EXPECT_EQ(fitted.rows, c.expected);
    EXPECT_EQ(fitted.left_out, c.left_out);
  }
}

// ---- The refusal -----------------------------------------------------------

// Errors that no run could get past are listed above the prompt; any key
// closes the box. (The program's own image never has them: loads and
// reads refuse such bytes, so the box is tried on its own.)
TEST(ProgramRefusalTest, ErrorsStandAboveThePromptUntilAKey) {
  MemoryConsole console;
  testing::MessageFileFixture messages;
  messages.Load({{11, "Message"},
                 {80, "main status"},
                 {86, "box status"},
                 {140, "\r\nPress a key."},
                 {kCheckCodeMessages[static_cast<size_t>(CheckCode::kChannelCount)], "no channels, NC:"}});
  WindowManager windows(console);
  const WindowLayout& l = kMessageBoxLayout;
  Window& box = windows.CreateWindow(l.x, l.y, l.width, l.height, "Message");
  StatusLine status(messages.Store(), console.Video(), false);
  status.SetStatus(80, 80);
  EditState state;
  HelpViewer help(windows, messages.Store(), status, state);
  KeyReader keys(console, status, help, state, {[] {}, [&console] { console.Wait({}); }});
  MessageBoxes boxes(windows, keys, status, state, messages.Store(), box);
  ProgramQuestion question(boxes, messages.Store(), status, box);

  std::vector<std::string> rows;
  console.SetWaitHook([&](const WaitRequest&) {
    if (!rows.empty()) return false;
    for (int r = 0; r < box.TextRows(); ++r) {
      rows.push_back(TrimRight(console.Text(l.x + 2, l.y + 2 + r, box.TextColumns())));
    }
    console.PushKeyCode('x');
    return true;
  });
  question.Refuse(std::vector<Finding>{{.severity = Severity::kError, .code = CheckCode::kChannelCount}});
  ASSERT_GE(rows.size(), 3u);
  EXPECT_EQ(rows[0], "image: no channels, NC: 0");
  EXPECT_EQ(rows[1], "");
  EXPECT_EQ(rows[2], "Press a key.");
  EXPECT_FALSE(box.shown);
  EXPECT_EQ(console.KeysLeft(), 0u);
}

// ---- F5 on the whole program -----------------------------------------------

constexpr std::string_view kAccess = "0123456789AB";
// The message box's text area on the screen.
constexpr int kBoxColumn = kMessageBoxLayout.x + 2;
constexpr int kBoxRow = kMessageBoxLayout.y + 2;
constexpr int kBoxColumns = kMessageBoxLayout.width - 4;
constexpr int kBoxRows = kMessageBoxLayout.height - 3;
constexpr int kHelpColumn = kHelpWindowLayout.x + 2;
constexpr int kHelpRow = kHelpWindowLayout.y + 2;
constexpr int kTimerTickMs = 55;

// The program with the real message file, COM1 a pseudo-terminal that no
// radio answers, a valid access pattern and no backups. The keys come from a script of
// steps: each waits until the screen shows what it expects, then acts; in
// between, time passes at every wait, so that a link run times out.
class ProgramQuestionTest : public ::testing::Test {
 protected:
  struct Step {
    std::function<bool()> ready;
    std::function<void()> act;
  };

  ProgramQuestionTest() { clock_.Set({.year = 2026, .month = 12, .day = 25, .hour = 13, .minute = 32, .second = 12}); }

  void SetUp() override {
    ASSERT_TRUE(pty_.Ok());
    // A pseudo-terminal shows a hang-up only once its device side has been
    // open: after this, it shows one for as long as the program has not opened it.
    const int device = open(pty_.DevicePath().c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    ASSERT_GE(device, 0);
    close(device);
    ASSERT_TRUE(pty_.DeviceClosed());
    ASSERT_EQ(messages_.LoadMessageFile(PELKOVA_MESSAGE_FILE, MessageStore::kCapacity), MessageStore::kLoaded);
  }

  const char* Setting(std::string_view name) const {
    if (name == "PELKOVA_COM1") return pty_.DevicePath().c_str();
    if (name == "PELKOVA_ACCESS") return kAccess.data();
    if (name == "PELKOVA_BACKUPS") return "off";
    return nullptr;
  }

  // Runs the program through the steps. After the last one, a program that
  // does not quit ends at its next wait that changes nothing on the screen.
  void Run(std::vector<Step> steps) {
    Program program(Host{console_, clock_, files_, [this](const char* name) { return Setting(name); }},
                    (std::filesystem::path(PELKOVA_MESSAGE_FILE).parent_path() / "PELKOVA.EXE").string(), {});
    ASSERT_TRUE(program.Startup());
    program_ = &program;
    size_t next = 0;
    console_.SetWaitHook([&](const WaitRequest& request) {
      const bool acted = next < steps.size() && steps[next].ready();
      if (acted) steps[next++].act();
      // The link sleeps out the rest of a timer tick without asking the
      // program: only a clock that moves on brings it to its next wait.
      clock_.Advance(static_cast<uint64_t>(std::max(request.timeout_ms, kTimerTickMs)) * 1'000'000);
      return acted || next < steps.size();
    });
    try {
      program.Run();
    } catch (const ConsoleScriptEnded&) {
      // Nothing more to press.
    }
    program_ = nullptr;
    EXPECT_EQ(next, steps.size()) << "the program ended before the script";
  }

  std::string_view Text(int n) const { return messages_.MessageText(n); }
  std::string FindingText(CheckCode code) const {
    return std::string(Text(kCheckCodeMessages[static_cast<size_t>(code)]));
  }
  bool Shows(std::string_view text) const { return console_.ScreenText().find(text) != std::string::npos; }
  std::vector<std::string> BoxRows() const {
    std::vector<std::string> rows;
    for (int r = 0; r < kBoxRows; ++r) rows.push_back(TrimRight(console_.Text(kBoxColumn, kBoxRow + r, kBoxColumns)));
    return rows;
  }
  std::vector<uint8_t> ImageBytes() const {
    const auto bytes = program_->Image().Bytes();
    return {bytes.begin(), bytes.end()};
  }

  // The steps that quit from the main screen, where nothing is unsaved.
  Step Quit() {
    return {[] { return true; },
            [this] {
              console_.PushKeyCode(key::kEsc);
              console_.PushKeyCode('y');
            }};
  }
  Step Press(std::vector<KeyCode> keys) {
    return {[] { return true; },
            [this, keys] {
              for (KeyCode k : keys) console_.PushKeyCode(k);
            }};
  }
  Step PressF3(std::string_view name) {
    return {[] { return true; },
            [this, name = std::string(name)] {
              console_.PushKeyCode(key::kF3);
              console_.PushText(name);
              console_.PushKeyCode(key::kEnter);
            }};
  }
  bool QuestionShown() const { return Shows(Text(kProgramQuestionMessage)); }

  void PutDataFile(std::string_view name, const RadioImage& image) const {
    FieldMaskBits mask;
    mask.fill(0xFF);
    directory_.WriteFile(name, EncodeDataFile(image, mask));
  }

  PseudoTerminal pty_;
  TempDirectory directory_;
  DosFiles files_{directory_.Path().string()};
  MemoryConsole console_;
  SettableClock clock_;
  MessageStore messages_{files_};
  Program* program_ = nullptr;  // while it runs
};

class NoAnswerTest : public ProgramQuestionTest, public ::testing::WithParamInterface<KeyCode> {};

TEST_P(NoAnswerTest, LeavesTheImageUndatedAndThePortUnopened) {
  std::vector<std::string> box;
  std::vector<uint8_t> asked_with;
  bool closed_at_question = false;
  Run({Press({key::kF5}),
       {[&] { return QuestionShown(); },
        [&] {
          box = BoxRows();
          asked_with = ImageBytes();
          closed_at_question = pty_.DeviceClosed();
          console_.PushKeyCode(GetParam());
        }},
       {[&] { return !QuestionShown(); },
        [&] {
          EXPECT_EQ(ImageBytes(), asked_with);
          EXPECT_EQ(header::kDate.Read(program_->Image().Bytes()), 0);
          EXPECT_FALSE(Shows(Text(100))) << "no link window";
          EXPECT_TRUE(pty_.DeviceClosed()) << "the port was opened";
          Quit().act();
        }}});
  EXPECT_TRUE(closed_at_question);
  // A fresh image: in no data file, and its channel without a frequency.
  ASSERT_EQ(box.size(), static_cast<size_t>(kBoxRows));
  EXPECT_EQ(box[0], Text(kFindingsHeadingMessage));
  EXPECT_EQ(box[1], "image: " + FindingText(CheckCode::kNotSaved));
  EXPECT_EQ(box[2], "channel 1: " + FindingText(CheckCode::kNoFrequency));
  EXPECT_EQ(box[3], "");
  EXPECT_EQ(box[4], Text(kProgramQuestionMessage));
  EXPECT_TRUE(pty_.Receive(0).empty());
}

INSTANTIATE_TEST_SUITE_P(Answers, NoAnswerTest, ::testing::Values(KeyCode('N'), KeyCode('n'), key::kEsc),
                         [](const ::testing::TestParamInfo<KeyCode>& info) {
                           return info.param == key::kEsc ? std::string("Esc") : std::string(1, char(info.param));
                         });

class YesAnswerTest : public ProgramQuestionTest, public ::testing::WithParamInterface<KeyCode> {};

// The run opens the port and asks the line for the radio; no radio answers,
// and the test ends there.
TEST_P(YesAnswerTest, GoesOnToTheLink) {
  bool closed_at_question = false;
  bool opened_in_run = false;
  Run({Press({key::kF5}),
       {[&] { return QuestionShown(); },
        [&] {
          closed_at_question = pty_.DeviceClosed();
          console_.PushKeyCode(GetParam());
        }},
       {[&] { return Shows(Text(100)); }, [&] { opened_in_run = !pty_.DeviceClosed(); }}});
  EXPECT_TRUE(closed_at_question);
  EXPECT_TRUE(opened_in_run);
  EXPECT_FALSE(pty_.Receive(0).empty()) << "the run asked the line for the radio";
}

INSTANTIATE_TEST_SUITE_P(Answers, YesAnswerTest, ::testing::Values(KeyCode('Y'), KeyCode('y')),
                         [](const ::testing::TestParamInfo<KeyCode>& info) {
                           return std::string(1, char(info.param));
                         });

// Twenty channels without a frequency: the box shows the first ones and
// says how many it leaves out; F1 shows the question's help.
TEST_F(ProgramQuestionTest, TheListShowsWhatFitsThenHowManyMore) {
  constexpr int kChannels = 20;
  PutDataFile("MANY.DAT", SettledImage(kChannels));
  std::vector<std::string> box;
  std::string help;
  Run({PressF3("MANY.DAT"),
       {[&] { return program_->Image().ChannelCount() == kChannels; }, [&] { console_.PushKeyCode(key::kF5); }},
       {[&] { return QuestionShown(); },
        [&] {
          box = BoxRows();
          console_.PushKeyCode(key::kF1);
        }},
       {[&] { return program_->Help().HelpActive(); },
        [&] {
          help = console_.Text(kHelpColumn, kHelpRow, 40);
          console_.PushKeyCode(key::kEsc);
        }},
       {[&] { return !program_->Help().HelpActive() && QuestionShown(); }, [&] { console_.PushKeyCode('n'); }},
       {[&] { return !QuestionShown(); }, [&] { Quit().act(); }}});

  ASSERT_EQ(box.size(), static_cast<size_t>(kBoxRows));
  EXPECT_EQ(box[0], Text(kFindingsHeadingMessage));
  const std::string no_frequency = FindingText(CheckCode::kNoFrequency);
  size_t shown = 0;
  while (1 + shown < box.size() && box[1 + shown] == "channel " + std::to_string(shown + 1) + ": " + no_frequency) {
    ++shown;
  }
  ASSERT_GT(shown, 0u);
  ASSERT_LT(shown, static_cast<size_t>(kChannels));
  EXPECT_EQ(box[1 + shown], std::string(Text(kMoreFindingsMessage)) + std::to_string(kChannels - shown) +
                                std::string(Text(kMoreFindingsEndMessage)));
  EXPECT_EQ(box[2 + shown], "");
  EXPECT_EQ(2 + shown + 1, box.size() - 1) << "the list takes every row the question leaves";

  messages_.ReadPage(kProgramQuestionHelp);
  EXPECT_EQ(help, std::string(messages_.Page().substr(0, help.size()))) << "the help page of the question";
}

// A file as the screens leave it, with a frequency, loaded: the screens
// change nothing in it, the image is in its file, and the question comes alone.
TEST_F(ProgramQuestionTest, WithoutFindingsTheQuestionIsStillAsked) {
  PutDataFile("GOOD.DAT", SettledImage(2, 146.525e6));
  std::vector<std::string> box;
  Run({PressF3("GOOD.DAT"),
       {[&] { return program_->Image().ChannelCount() == 2; }, [&] { console_.PushKeyCode(key::kF5); }},
       {[&] { return QuestionShown(); },
        [&] {
          box = BoxRows();
          console_.PushKeyCode(key::kEsc);
        }},
       {[&] { return !QuestionShown(); }, [&] { Quit().act(); }}});
  ASSERT_EQ(box.size(), static_cast<size_t>(kBoxRows));
  EXPECT_EQ(box[0], Text(kProgramQuestionMessage));
  for (size_t r = 1; r < box.size(); ++r) EXPECT_EQ(box[r], "") << "row " << r;
}

}  // namespace
}  // namespace pelkova
