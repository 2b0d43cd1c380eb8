#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "params/editor_test_fixture.h"

namespace pelkova {
namespace {

using testing::kThreeItemsMessage;

class ChoiceEditorTest : public testing::EditorTest {
 protected:
  uint8_t& PlanAndModel() { return working_.WorkingHeader[header::kModel.offset]; }
  bool QuestionAsked() const {
    for (const std::string& status : statuses_) {
      if (status.starts_with("box status")) return true;
    }
    return false;
  }
};

TEST_F(ChoiceEditorTest, TheItemSelectedByTheBitsIsShownAndSteppedUnderTheMask) {
  uint8_t byte = 0xF3 | (1 << 2);
  editors_.ChoiceEditor(kCol, 0, 3, kThreeItemsMessage, 0x0C, byte);
  EXPECT_EQ(Text(kCol - 1, 0, 4), " TWO");
  EXPECT_EQ(byte, 0xF7);

  state_.EditPass = true;
  const struct {
    KeyCode pressed;
    uint8_t expected;
    const char* shown;
  } steps[] = {
      {key::kRight, 0xFB, " SIX"},
      {key::kRight, 0xF3, " ONE"},  // the third item wraps to the first
      {key::kLeft, 0xFB, " SIX"},
      {key::kSpace, 0xF3, " ONE"},
  };
  for (const auto& step : steps) {
    state_.ScreenValid = true;
    Type({step.pressed});
    editors_.ChoiceEditor(kCol, 0, 3, kThreeItemsMessage, 0x0C, byte);
    EXPECT_EQ(byte, step.expected) << step.shown;
    EXPECT_EQ(Text(kCol - 1, 0, 4), step.shown);
    EXPECT_TRUE(state_.FieldChanged);
    EXPECT_FALSE(state_.ScreenValid);
    EXPECT_EQ(state_.LastKey, step.pressed);
  }
}

TEST_F(ChoiceEditorTest, EscOrAnotherKeyKeepsTheItem) {
  state_.EditPass = true;
  uint8_t byte = 0x04;
  Type({key::kEnter});
  editors_.ChoiceEditor(kCol, 0, 3, kThreeItemsMessage, 0x0C, byte);
  EXPECT_EQ(byte, 0x04);
  EXPECT_FALSE(state_.FieldChanged);

  state_.EscapePressed = true;
  Type({key::kRight});
  editors_.ChoiceEditor(kCol, 0, 3, kThreeItemsMessage, 0x0C, byte);
  EXPECT_EQ(byte, 0x04);
  EXPECT_FALSE(state_.FieldChanged);
  EXPECT_TRUE(state_.ScreenValid);
}

TEST_F(ChoiceEditorTest, ItemsThatTheBitsCannotHoldAreNotOffered) {
  state_.EditPass = true;
  uint8_t byte = 0xFF;  // one bit: ONE or TWO, never SIX
  Type({key::kRight});
  editors_.ChoiceEditor(kCol, 0, 3, kThreeItemsMessage, 0x01, byte);
  EXPECT_EQ(byte, 0xFE);
  EXPECT_EQ(Text(kCol - 1, 0, 4), " ONE");
  Type({key::kLeft});
  editors_.ChoiceEditor(kCol, 0, 3, kThreeItemsMessage, 0x01, byte);
  EXPECT_EQ(byte, 0xFF);
  EXPECT_EQ(Text(kCol - 1, 0, 4), " TWO");
}

TEST_F(ChoiceEditorTest, ChangingTheModelRestartsTheDisplayPassAtItsField) {
  PlanAndModel() = 0x15;
  state_.EditPass = true;
  state_.CurrentField = 1;
  int resume_field = -1;
  Type({key::kSpace}, 1);
  editors_.ModelEditor(kCol, 1, resume_field);
  EXPECT_EQ(PlanAndModel(), 0x55);
  EXPECT_EQ(state_.Model, 1);
  EXPECT_EQ(resume_field, 1);
  EXPECT_FALSE(state_.EditPass);
  EXPECT_EQ(state_.CurrentField, 0);
  EXPECT_TRUE(state_.ScreenValid);
  EXPECT_TRUE(state_.FieldChanged);
  EXPECT_EQ(Text(kCol - 1, 1, 7), " Basic ");
}

TEST_F(ChoiceEditorTest, KeepingTheModelGoesOnEditing) {
  PlanAndModel() = 0x95;
  state_.EditPass = true;
  state_.CurrentField = 1;
  int resume_field = -1;
  Type({key::kDown}, 1);
  editors_.ModelEditor(kCol, 1, resume_field);
  EXPECT_EQ(PlanAndModel(), 0x95);
  EXPECT_EQ(state_.Model, 2);
  EXPECT_EQ(resume_field, -1);
  EXPECT_TRUE(state_.EditPass);
  EXPECT_EQ(state_.CurrentField, 1);
  EXPECT_EQ(state_.LastKey, key::kDown);
}

TEST_F(ChoiceEditorTest, AChoiceChangedElsewhereLeavesTheKeyThatEndsTheModelField) {
  state_.ScreenValid = false;  // another choice was changed since
  PlanAndModel() = 0x15;
  state_.EditPass = true;
  state_.CurrentField = 1;
  int resume_field = -1;
  Type({key::kDown}, 1);
  editors_.ModelEditor(kCol, 1, resume_field);
  EXPECT_EQ(state_.LastKey, key::kDown);
  EXPECT_TRUE(state_.EditPass);
  EXPECT_EQ(state_.CurrentField, 1);
  EXPECT_EQ(resume_field, -1);
  EXPECT_TRUE(state_.ScreenValid);
}

TEST_F(ChoiceEditorTest, AChoiceChangedBeforeAReloadDoesNotRestartTheDisplayPass) {
  // A choice elsewhere was changed, then a reset asked for a display pass
  // that is to resume at field 5.
  state_.ScreenValid = false;
  state_.CurrentField = 1;
  PlanAndModel() = 0xC0;
  int resume_field = 5;
  editors_.ModelEditor(kCol, 1, resume_field);
  EXPECT_EQ(state_.Model, 3);
  EXPECT_EQ(resume_field, 5);
  EXPECT_EQ(state_.CurrentField, 1);
  EXPECT_FALSE(state_.EditPass);
  EXPECT_TRUE(state_.ScreenValid);
  EXPECT_EQ(Text(kCol - 1, 1, 7), " Full  ");
}

TEST_F(ChoiceEditorTest, ThePlanChangesWithoutAQuestionWhileNoChannelHasAFrequency) {
  state_.EditPass = true;
  PlanAndModel() = 0x40;
  Type({key::kRight}, 3);
  editors_.FrequencyPlanEditor(kCol, 3);
  EXPECT_EQ(PlanAndModel(), 0x50);
  EXPECT_FALSE(QuestionAsked());
  EXPECT_EQ(clears_, 0);
  EXPECT_EQ(Text(kCol - 1, 3, 9), " 10.24MHz");
}

TEST_F(ChoiceEditorTest, YesToTheQuestionChangesThePlanAndClearsEveryFrequency) {
  state_.EditPass = true;
  PlanAndModel() = 0x40;
  channel::kTxOffset.Write(working_.WorkingChannel, 0x123);
  Type({key::kRight, 'x', key::kDown, 'Y'}, 3);
  editors_.FrequencyPlanEditor(kCol, 3);
  EXPECT_EQ(PlanAndModel(), 0x50);
  EXPECT_TRUE(QuestionAsked());
  EXPECT_EQ(clears_, 1);
  EXPECT_EQ(redraws_, 1);
  EXPECT_FALSE(pane_.shown);
  EXPECT_EQ(console_.KeysLeft(), 0u);
}

TEST_F(ChoiceEditorTest, NoToTheQuestionTakesTheNextKeyInTheSameField) {
  for (const KeyCode answer : {KeyCode{'n'}, KeyCode{'N'}}) {
    state_.EditPass = true;
    PlanAndModel() = 0x40;
    channel::kRxOffset.Write(working_.WorkingChannel, 0x123);
    Type({key::kRight, answer, key::kLeft, 'n', key::kEnter}, 3);
    editors_.FrequencyPlanEditor(kCol, 3);
    EXPECT_EQ(PlanAndModel(), 0x40);
    EXPECT_EQ(state_.LastKey, key::kEnter);
    EXPECT_FALSE(state_.FieldChanged);
    EXPECT_EQ(clears_, 0);
    EXPECT_EQ(Text(kCol - 1, 3, 9), " 12.8 MHz");
  }
}

TEST_F(ChoiceEditorTest, EscToTheQuestionKeepsThePlanForTheRestOfTheTurn) {
  state_.EditPass = true;
  PlanAndModel() = 0x40;
  channel::kTxOffset.Write(working_.WorkingChannel, 0x123);
  Type({key::kRight, key::kEsc, key::kRight}, 3);
  editors_.FrequencyPlanEditor(kCol, 3);
  EXPECT_EQ(PlanAndModel(), 0x40);
  EXPECT_EQ(state_.LastKey, key::kRight);
  EXPECT_EQ(clears_, 0);
}

TEST_F(ChoiceEditorTest, AFrequencyOfAnotherChannelAlsoNeedsTheQuestion) {
  state_.EditPass = true;
  PlanAndModel() = 0x40;
  image_[header::kChannelCount.offset] = 2;
  const std::span<uint8_t> other = image_.Channel(1);
  channel::kTxOffset.Write(other, channel::kNoFrequency);
  channel::kRxOffset.Write(other, 0x100);
  Type({key::kRight, 'n', key::kEnter}, 3);
  editors_.FrequencyPlanEditor(kCol, 3);
  EXPECT_TRUE(QuestionAsked());
  EXPECT_EQ(PlanAndModel(), 0x40);

  // The image's copy of the current channel is not what the working channel holds.
  channel::kRxOffset.Write(other, channel::kNoFrequency);
  channel::kTxOffset.Write(image_.Channel(0), 0x100);
  statuses_.clear();
  Type({key::kRight}, 3);
  editors_.FrequencyPlanEditor(kCol, 3);
  EXPECT_FALSE(QuestionAsked());
  EXPECT_EQ(PlanAndModel(), 0x50);
}

TEST_F(ChoiceEditorTest, TheDisplayPassOnlyShowsThePlan) {
  PlanAndModel() = 0x60;
  channel::kTxOffset.Write(working_.WorkingChannel, 0x123);
  editors_.FrequencyPlanEditor(kCol, 3);
  EXPECT_EQ(Text(kCol - 1, 3, 9), " Mixed   ");
  EXPECT_EQ(PlanAndModel(), 0x60);
  EXPECT_FALSE(QuestionAsked());
}

TEST_F(ChoiceEditorTest, ThePairChoiceIsSplitIntoTheNumberAndTheRFlag) {
  struct Case {
    uint8_t number;  // bits 5-7 of group byte 20
    bool r_flag;     // bit 0 of group byte 6
    KeyCode pressed;
    uint8_t number_after;
    bool r_flag_after;
    const char* shown;
  };
  const Case cases[] = {
      {2, true, key::kRight, 3, true, " 3 /R"},  {0, true, key::kLeft, 5, false, " 5   "},
      {5, false, key::kRight, 0, true, " 0 /R"}, {5, true, key::kRight, 0, false, " 0   "},
      {0, false, key::kLeft, 5, true, " 5 /R"},  {3, false, key::kEnter, 3, false, " 3   "},
  };
  for (const Case& c : cases) {
    GroupRecord& g = working_.WorkingGroup;
    g[group::kStatusToneGap.offset] = static_cast<uint8_t>(c.number << 5 | 0x15);
    g[group::kRepeatFlag.offset] = static_cast<uint8_t>(0x0A | (c.r_flag ? 1 : 0));
    state_.EditPass = true;
    Type({c.pressed}, 13);
    editors_.ChoicePairEditor(kCol, 13);
    EXPECT_EQ(g[group::kStatusToneGap.offset], c.number_after << 5 | 0x15) << c.shown;
    EXPECT_EQ(g[group::kRepeatFlag.offset], 0x0A | (c.r_flag_after ? 1 : 0)) << c.shown;
    EXPECT_EQ(Text(kCol - 1, 13, 5), c.shown);
  }
}

TEST_F(ChoiceEditorTest, APairNumberWithoutAnItemIsNotMovedIntoTheRFlag) {
  GroupRecord& g = working_.WorkingGroup;
  g[group::kStatusToneGap.offset] = 6 << 5;
  g[group::kRepeatFlag.offset] = 0;
  editors_.ChoicePairEditor(kCol, 13);
  EXPECT_EQ(Text(kCol - 1, 13, 5), " 0 /R");
  state_.EditPass = true;
  Type({key::kDown}, 13);
  editors_.ChoicePairEditor(kCol, 13);
  EXPECT_EQ(g[group::kStatusToneGap.offset], 6 << 5);
  EXPECT_EQ(g[group::kRepeatFlag.offset], 0);
}

}  // namespace
}  // namespace pelkova
