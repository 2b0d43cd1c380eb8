#include "params/field_runner.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "params/editor_test_fixture.h"

namespace pelkova {
namespace {

class FieldRunnerTest : public testing::EditorTest {
 protected:
  // The title bar of the page window, from its own column 0.
  std::string Title(int col, int width) const { return console_.Text(kPageX + 2 + col, kPageY, width); }

  ParameterScreenState screen_;
  ControlMode mode_ = ControlMode::kE;
  std::vector<bool> frequencies_;
  FieldRunner runner_{windows_,
                      state_,
                      screen_,
                      working_,
                      editors_,
                      signalling_,
                      [this](bool transmit) { frequencies_.push_back(transmit); },
                      mode_};
};

// What some fields do after their editor, as the table asks: field 47 marks
// the control option E in the header, fields 48 and 64 show the group
// number in their title bars, field 78 the channel number.
TEST_F(FieldRunnerTest, TheWorkAfterAnEditorComesWithTheFieldsThatAskForIt) {
  working_.CurrentGroupNumber = 7;
  working_.CurrentChannelNumber = 12;
  std::set<int> group_titles;
  std::set<int> channel_titles;
  std::set<int> marks;
  for (const ControlMode mode : {ControlMode::kE, ControlMode::kC}) {
    mode_ = mode;
    for (int f = 0; f < kFieldCount; ++f) {
      console_.Video().fill(kBlankCell);
      working_.WorkingHeader[header::kControlModeE.offset] = 0;
      runner_.RunEditor(f);
      if (Title(31, 3) == "  7") group_titles.insert(f);
      if (Title(30, 3) == " 12") channel_titles.insert(f);
      if (header::kControlModeE.Read(working_.WorkingHeader) != 0) marks.insert(mode == ControlMode::kE ? f : -f);
    }
  }
  EXPECT_EQ(group_titles, (std::set<int>{48, 64}));
  EXPECT_EQ(channel_titles, (std::set<int>{78}));
  EXPECT_EQ(marks, (std::set<int>{47}));
  EXPECT_EQ(frequencies_, (std::vector<bool>{true, false, true, false}));
}

}  // namespace
}  // namespace pelkova
