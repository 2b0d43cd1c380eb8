/*
 * Tests how the parameter screen moves between fields and pages, and runs its loop once from start
 * to exit. The step tests set Model, FieldMask and TemplateMode to decide which fields are
 * enabled, then check where MoveField lands. The last test replaces the dispatcher with one that
 * ends the loop, and records the fields passed to the editor hook.
 */
#include "params/parameter_screen.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/terminal/memory_console.h"
#include "tests/support/message_file_fixture.h"
#include "tests/support/page_windows.h"

namespace pelkova {
namespace {

using testing::MessageFileFixture;

class ParameterScreenTest : public ::testing::Test {
 protected:
  // Starts with no field disabled and in the edit pass; the tests then narrow the choice. Message
  // 80 is there for the status line that RunParameterScreen sets.
  ParameterScreenTest() {
    messages_.Load({{80, "status"}});
    edit_.FieldMask.fill(0xFF);
    edit_.Model = 3;  // every field offered
    edit_.EditPass = true;
  }

  // Moves from a field by a key's step and gives the field reached.
  int From(int field, int step) {
    edit_.CurrentField = field;
    screen_.MoveField(step);
    return edit_.CurrentField;
  }

  MemoryConsole console_;
  MessageFileFixture messages_;
  WindowManager windows_{console_};
  StatusLine status_{messages_.Store(), console_.Video(), false};
  EditState edit_;
  ParameterScreenState state_;
  std::array<Window*, kPageCount> pages_ = testing::MakePageWindows(windows_);
  std::vector<int> edited_;
  // Declared last because members are built in order and the screen takes references to those
  // above.
  ParameterScreen screen_{windows_,
                          status_,
                          messages_.Store(),
                          edit_,
                          state_,
                          pages_,
                          {[this](int field) { edited_.push_back(field); }, [] {}, [] {}, [] {}, [] {}}};
};

TEST_F(ParameterScreenTest, StepsWrapAroundAndSkipFieldsTheModelDoesNotOffer) {
  EXPECT_EQ(From(88, 1), 1);
  EXPECT_EQ(From(1, -1), 88);
  EXPECT_EQ(From(0, 1), 1);
  edit_.Model = 1;  // fields 0, 4, 6, 7, 9, 12, 15, ... not offered
  EXPECT_EQ(From(3, 1), 5);
  EXPECT_EQ(From(5, -1), 3);
  EXPECT_EQ(From(5, 1), 8);
  edit_.Model = 0;
  EXPECT_EQ(From(62, 1), 64);                // 63 is not offered by model 0
  // 10 - 11 is -1, which wraps to 88. Home in the next line works the same way: 10 + 79 is 89,
  // which wraps to 1.
  EXPECT_EQ(From(10, -1 - 10), 88);          // End
  EXPECT_EQ(From(10, kFieldCount - 10), 1);  // Home
}

TEST_F(ParameterScreenTest, WithOnlyOneFieldEveryStepStaysOnIt) {
  edit_.Model = 2;
  // The long steps land on disabled fields first: 1 + 84 is 85, and the search goes up to 88 and
  // wraps to 1.
  for (int step : {1, -1, kFieldCount - 5, -1 - 5}) EXPECT_EQ(From(1, step), 1) << step;
}

TEST_F(ParameterScreenTest, WithNoFieldEnabledTheStepSettlesOnFieldOne) {
  edit_.Model = 2;
  edit_.FieldMask.fill(0);
  // Starting from field 0 the search never meets its origin again, so the limit on steps ends it.
  EXPECT_EQ(From(0, 1), 1);
  EXPECT_EQ(From(1, 1), 1);
  EXPECT_EQ(From(40, -1), 1);
}

TEST_F(ParameterScreenTest, TemplateModeVisitsEveryField) {
  edit_.Model = 2;
  edit_.TemplateMode = true;
  // Model 2 offers only field 1, yet field 2 is reached, because template mode skips the search.
  EXPECT_EQ(From(1, 1), 2);
  EXPECT_EQ(From(3, -1), 2);
}

TEST_F(ParameterScreenTest, PagesRememberTheirLastField) {
  edit_.CurrentField = 20;
  state_.CurrentPage = 1;
  screen_.MoveWindow(1);
  EXPECT_EQ(edit_.CurrentField, 34);
  EXPECT_EQ(state_.CurrentPage, 2);
  EXPECT_EQ(&windows_.CurrentWindow(), pages_[2]);
  screen_.MoveField(1);
  screen_.MoveWindow(-1);
  // Gives 18, not 20: the 20 was assigned directly, and only MoveField records a page's field.
  EXPECT_EQ(edit_.CurrentField, 18);
  screen_.MoveWindow(1);
  EXPECT_EQ(edit_.CurrentField, 35);  // remembered

  edit_.CurrentField = 4;
  screen_.MoveField(1);
  screen_.MoveWindow(-1);
  EXPECT_EQ(edit_.CurrentField, 78);
  EXPECT_EQ(state_.CurrentPage, 5);
  screen_.MoveWindow(1);
  EXPECT_EQ(edit_.CurrentField, 5);  // PgDn from page 5 goes to page 0 at the field last visited
}

TEST_F(ParameterScreenTest, ADisplayPassDrawsEveryFieldThenEditingResumes) {
  state_.ExitRequest = 0;
  int turns = 0;
  ParameterScreen screen{windows_,
                         status_,
                         messages_.Store(),
                         edit_,
                         state_,
                         pages_,
                         {[this](int field) { edited_.push_back(field); },
                          [&] {
                            if (++turns == 2) state_.ExitRequest = 2;
                            // Moving the fixture's screen works for the local one as well, since
                            // both refer to the same edit and screen state.
                            screen_.MoveField(1);
                          },
                          [] {}, [] {}, [] {}}};
  screen.RunParameterScreen();
  // The display pass runs the editor for fields 0 to 88, then two edit turns add one call each.
  // The turn at 89, which switches to editing, calls no editor.
  ASSERT_EQ(edited_.size(), 89u + 2u);
  for (int field = 0; field < 89; ++field) EXPECT_EQ(edited_[field], field);
  EXPECT_EQ(edited_[89], 0);  // resumes at field 0, which passes on
  EXPECT_EQ(edited_[90], 1);
  EXPECT_TRUE(edit_.EditPass);
  EXPECT_EQ(console_.Text(0, 24, 6), "status");
  // The topic belongs to field 1, the last one edited; the move to field 2 after it sets no topic.
  EXPECT_EQ(messages_.Store().HelpTopic(), 399 + 1);
}

}  // namespace
}  // namespace pelkova
