/*
 * Tests AskYesNo on the shared editor fixture, whose page window is current before the question.
 * Answer scripts the keys and records the pane and the status line at each wait, so ignored keys
 * can be seen to leave both unchanged.
 */
#include "forms/yes_no_question.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "params/editor_test_fixture.h"

namespace pelkova {
namespace {

class YesNoQuestionTest : public testing::EditorTest {
 protected:
  // The pane's first text row and the status line at every wait.
  void Answer(std::vector<KeyCode> keys) {
    console_.SetWaitHook([this, keys, next = size_t{0}](const WaitRequest&) mutable {
      panes_.push_back(console_.Text(14, 10, 26));
      statuses_.push_back(console_.Text(0, 24, 10));
      if (next == keys.size()) return false;
      console_.PushKeyCode(keys[next++]);
      return true;
    });
  }
  std::vector<std::string> panes_;
};

TEST_F(YesNoQuestionTest, OnlyYNAndEscAnswer) {
  struct Case {
    std::vector<KeyCode> keys;
    bool yes;
  };
  const Case cases[] = {
      {{'Y'}, true},  {{'y'}, true},        {{'N'}, false},
      {{'n'}, false}, {{key::kEsc}, false}, {{'x', key::kEnter, ' ', key::kDown, 'y'}, true},
  };
  // The last case needs five waits: x, Enter, Space and Down are passed over before y answers.
  for (const Case& c : cases) {
    panes_.clear();
    statuses_.clear();
    Answer(c.keys);
    EXPECT_EQ(question_.AskYesNo(132), c.yes);
    EXPECT_EQ(console_.KeysLeft(), 0u);
    ASSERT_EQ(panes_.size(), c.keys.size());
    for (size_t i = 0; i < panes_.size(); ++i) {
      EXPECT_EQ(panes_[i], "Clear all frequencies?    ");
      EXPECT_EQ(statuses_[i], "box status");
    }
    EXPECT_FALSE(pane_.shown);
    EXPECT_EQ(console_.Text(0, 24, 11), "main status");
    EXPECT_TRUE(windows_.CurrentWindow().shown);
    // Hiding the pane has to make the page current again, since later writes go to the current
    // window.
    EXPECT_EQ(&windows_.CurrentWindow(), &page_);
  }
}

TEST_F(YesNoQuestionTest, TheQuestionReplacesWhatThePaneHeld) {
  // The old text fills all 26 columns compared and the question only 22, so a remainder would show
  // in the four blanks.
  windows_.WriteWindow(&pane_, "an old text that is longer");
  Answer({'n'});
  question_.AskYesNo(132);
  ASSERT_EQ(panes_.size(), 1u);
  EXPECT_EQ(panes_[0], "Clear all frequencies?    ");
}

}  // namespace
}  // namespace pelkova
