/*
 * Runs QuitConfirmation against an in-memory console, a handful of message texts and a capturing
 * printer, and checks the exit request it leaves behind. The typed keys come from the console's
 * wait hook, which also records the box, so a test calls Type before ConfirmQuit and looks at
 * shown_ afterwards. ExitRequest goes in as 1 and comes out as 2 for a confirmed quit or 0 for a
 * refused one.
 */
#include "shell/quit_confirmation.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "messages/help_viewer.h"
#include "messages/key_reader.h"
#include "platform/printer/capture_printer.h"
#include "platform/terminal/memory_console.h"
#include "shell/window_layout.h"
#include "tests/support/message_file_fixture.h"

namespace pelkova {
namespace {

using testing::MessageFileFixture;

class QuitConfirmationTest : public ::testing::Test {
 protected:
  QuitConfirmationTest() {
    messages_.Load({{11, "Message"},
                    {86, "answer"},
                    {93, "quit status"},
                    {108, "Quit the program?"},
                    {109, "Waiting for the printer"},
                    {159, "Discard the changes?"}});
    help_.Start(windows_.CreateWindow(kHelpWindowLayout.x, kHelpWindowLayout.y, kHelpWindowLayout.width,
                                      kHelpWindowLayout.height, "Help"));
    printer_.SetDevice(&device_);
  }

  // Each character is typed after the program has waited once; what the box
  // showed at each wait is kept.
  void Type(std::vector<BiosKey> keys) {
    // The hook runs after Type has returned, so it owns a copy of the keys and its own position in
    // them. Two keys allow three recordings: one before each key and one when none is left.
    console_.SetWaitHook([this, keys, next = size_t{0}](const WaitRequest&) mutable {
      shown_.push_back(console_.Text(14, 10, 30));
      if (next == keys.size()) return false;
      console_.PushKey(keys[next++]);
      return true;
    });
  }
  static BiosKey Char(char c) { return {static_cast<uint8_t>(c), 0}; }
  bool Shown(const std::string& text) const {
    for (const std::string& s : shown_) {
      if (s.find(text) != std::string::npos) return true;
    }
    return false;
  }

  MemoryConsole console_;
  MessageFileFixture messages_;
  WindowManager windows_{console_};
  StatusLine status_{messages_.Store(), console_.Video(), false};
  EditState edit_;
  HelpViewer help_{windows_, messages_.Store(), status_, edit_};
  // idle_ and wait_ stand before keys_ and quit_, which are built from them. printer_ comes later,
  // so idle_ must not be called while the fixture is being built.
  std::function<void()> idle_ = [this] { printer_.PrintNextChar(); };
  std::function<void()> wait_ = [this] { console_.Wait({.timeout_ms = 0, .watch = {}}); };
  KeyReader keys_{console_, status_, help_, edit_, {idle_, wait_}};
  Window& box_ = windows_.CreateWindow(12, 8, 50, 13, "Message");
  MessageBoxes boxes_{windows_, keys_, status_, edit_, messages_.Store(), box_};
  DosKeyboard keyboard_{console_};
  // Declared before printer_, so that it is destroyed after the queue that was given its address.
  CapturePrinter device_;
  PrinterQueue printer_;
  QuitConfirmation quit_{windows_, messages_.Store(), status_, boxes_, keyboard_, printer_, box_, {idle_, wait_}};
  ParameterScreenState state_{.ExitRequest = 1};
  std::vector<std::string> shown_;
};

TEST_F(QuitConfirmationTest, TheAnswersToTheQuitQuestion) {
  struct Case {
    std::vector<BiosKey> keys;
    int exit_request;
  };
  // 0x6E is also the character code of 'n', so taking the Alt-F7 scan code for a character would
  // end that case with 0.
  const Case cases[] = {
      {{Char('y')}, 2},
      {{Char('Y')}, 2},
      {{Char('n')}, 0},
      {{Char('N')}, 0},
      {{Char(27)}, 0},
      {{Char('x'), Char('q'), Char('y')}, 2},  // other characters are ignored
      {{BiosKey{0, 0x6E}, Char('y')}, 2},      // Alt-F7: its scan code is no "n"
      {{BiosKey{0, 0x3B}, Char('n')}, 0},      // F1 opens no help here
  };
  for (const Case& c : cases) {
    // Texts left from the case before would satisfy Shown, and its request already stands at 2 or
    // 0.
    shown_.clear();
    state_.ExitRequest = 1;
    Type(c.keys);
    quit_.ConfirmQuit(state_);
    EXPECT_EQ(state_.ExitRequest, c.exit_request);
    EXPECT_TRUE(Shown("Quit the program?"));
    EXPECT_FALSE(Shown("Discard"));
    EXPECT_FALSE(box_.shown);
  }
}

TEST_F(QuitConfirmationTest, UnsavedChangesAreAskedAboutFirst) {
  state_.ImageModified = true;
  Type({Char('n')});
  quit_.ConfirmQuit(state_);
  EXPECT_EQ(state_.ExitRequest, 0);
  EXPECT_TRUE(Shown("Discard the changes?"));
  EXPECT_FALSE(Shown("Quit the program?"));

  shown_.clear();
  state_.ExitRequest = 1;
  // ImageModified is still set, so it takes two answers, one to each question.
  Type({Char('y'), Char('y')});
  quit_.ConfirmQuit(state_);
  EXPECT_EQ(state_.ExitRequest, 2);
  EXPECT_TRUE(Shown("Quit the program?"));
}

TEST_F(QuitConfirmationTest, AYesWaitsUntilThePrinterHasEverything) {
  printer_.StartPrinting();
  // 600 characters go in as 255, 255 and 90. Only one key is typed, so the printer text is
  // recorded at a later wait, when the hook has none left.
  const std::string report(600, 'r');
  printer_.PrintText(report.substr(0, 255));
  printer_.PrintText(report.substr(255, 255));
  printer_.PrintText(report.substr(510));
  Type({Char('y')});
  quit_.ConfirmQuit(state_);
  EXPECT_EQ(state_.ExitRequest, 2);
  EXPECT_TRUE(Shown("Waiting for the printer"));
  EXPECT_TRUE(printer_.PrinterIdle());
  EXPECT_EQ(device_.Printed(), report);
}

TEST_F(QuitConfirmationTest, AnIdlePrinterIsNotWaitedFor) {
  Type({Char('y')});
  // With nothing queued, these steps must not make the printer look busy.
  for (int i = 0; i < 300; ++i) printer_.PrintNextChar();
  quit_.ConfirmQuit(state_);
  EXPECT_EQ(state_.ExitRequest, 2);
  EXPECT_FALSE(Shown("Waiting for the printer"));
}

}  // namespace
}  // namespace pelkova
