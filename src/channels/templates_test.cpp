/*
 * Tests template mode at two levels. TemplatesTest joins Templates to a real status line and
 * parameter screen on an in-memory console, and reads back the mask, the lock, the cursor and the
 * text shown. TemplatesProgramTest runs the whole program on typed keys and looks at what reaches
 * the working header. In the first, no redraw loop runs, so tests set EditPass by hand where a
 * display pass would have to finish.
 */
#include "channels/templates.h"

#include <gtest/gtest.h>

#include "tests/support/temp_directory.h"

#include <filesystem>
#include <string>
#include <vector>

#include "forms/field_enabled.h"
#include "platform/byte_order.h"
#include "platform/terminal/memory_console.h"
#include "shell/program.h"
#include "tests/support/message_file_fixture.h"
#include "tests/support/page_windows.h"

namespace pelkova {
namespace {

using testing::MessageFileFixture;

class TemplatesTest : public ::testing::Test {
 protected:
  // Starts as in normal editing: every mask bit on, no display pass under way, and the cursor on
  // field 5. Message 91 is the one kTemplateStatus asks for.
  TemplatesTest() {
    messages_.Load({{80, "main status"}, {91, "template status"}});
    status_.SetStatus(80, 80);
    edit_.FieldMask.fill(0xFF);
    edit_.Model = 0;
    edit_.EditPass = true;
    edit_.CurrentField = 5;
  }

  // Reads the full 18 columns, so expected texts carry their trailing blanks; this also shows that
  // a shorter text wipes out a longer one.
  std::string ModeField() const { return console_.Text(40, 0, 18); }
  std::string Status() const { return console_.Text(0, 24, 15); }
  // Leaves template mode after switching on only the given fields.
  void OnlyFields(const std::vector<int>& fields) {
    // Must be called outside template mode, since the first toggle has to enter it. With an empty
    // list the cursor stays where the display pass put it, on field 0.
    templates_.ToggleTemplateMode();
    templates_.SetAllFields(false);
    for (int f : fields) {
      edit_.CurrentField = f;
      templates_.ToggleCurrentField();
    }
    edit_.EditPass = true;
    templates_.ToggleTemplateMode();
  }

  // The order of these members matters: each is built from ones above it. The lambda given to
  // templates_ uses windows_ when it is called, not when it is built.
  MemoryConsole console_;
  MessageFileFixture messages_;
  WindowManager windows_{console_};
  StatusLine status_{messages_.Store(), console_.Video(), false};
  EditState edit_;
  ParameterScreenState state_;
  std::array<Window*, kPageCount> pages_ = testing::MakePageWindows(windows_);
  ParameterScreen screen_{windows_, status_, messages_.Store(), edit_, state_, pages_, {}};
  Templates templates_{status_, edit_, screen_, [this](std::string_view text) { windows_.TopLineWrite(40, 18, text); }};
};

TEST_F(TemplatesTest, F9EntersAndLeavesTemplateModeWithItsStatusAndModeField) {
  templates_.ToggleTemplateMode();
  EXPECT_TRUE(edit_.TemplateMode);
  EXPECT_EQ(ModeField(), "     TEMPLATE     ");
  EXPECT_EQ(Status(), "template status");
  // Entering pushes one status level; the level of 0 further down shows that leaving took it off
  // again.
  EXPECT_EQ(status_.Level(), 1);

  templates_.ToggleTemplateMode();
  EXPECT_FALSE(edit_.TemplateMode);
  EXPECT_FALSE(edit_.EditLocked);
  EXPECT_EQ(ModeField(), "       EDIT       ");
  EXPECT_EQ(Status(), "main status    ");
  EXPECT_EQ(status_.Level(), 0);
  EXPECT_EQ(edit_.CurrentField, 5);
}

TEST_F(TemplatesTest, AllFieldsOffLocksEditingWhenTemplateModeIsLeft) {
  templates_.ToggleTemplateMode();
  templates_.SetAllFields(false);
  for (uint8_t byte : edit_.FieldMask) EXPECT_EQ(byte, 0);
  // The screen redraws every field and then resumes at the one it was on.
  EXPECT_FALSE(edit_.EditPass);
  EXPECT_EQ(edit_.CurrentField, 0);
  EXPECT_EQ(state_.ResumeField, 5);
  EXPECT_FALSE(edit_.EditLocked);  // worked out only on leaving

  // Does by hand what the end of the redraw would: back to the remembered field, with editing
  // resumed.
  edit_.CurrentField = state_.ResumeField;
  edit_.EditPass = true;
  templates_.ToggleTemplateMode();
  EXPECT_TRUE(edit_.EditLocked);
  EXPECT_EQ(ModeField(), " EDIT MODE LOCKED ");
  EXPECT_EQ(edit_.CurrentField, 1);  // nothing is enabled: the cursor settles on field 1

  templates_.ToggleTemplateMode();
  templates_.SetAllFields(true);
  for (uint8_t byte : edit_.FieldMask) EXPECT_EQ(byte, 0xFF);
  edit_.EditPass = true;
  templates_.ToggleTemplateMode();
  EXPECT_FALSE(edit_.EditLocked);
  EXPECT_EQ(ModeField(), "       EDIT       ");
}

TEST_F(TemplatesTest, OneFieldLeftOnIsEnoughToEdit) {
  struct Case {
    std::vector<int> fields;
    bool locked;
  };
  const Case cases[] = {
      {{30}, false},     {{88}, false},  // the last field that counts
      {{63}, true},                      // switched on, but model 0 does not offer it
      {{63, 64}, false}, {{}, true},
  };
  // The cases share one fixture, but OnlyFields clears the mask and has the lock worked out anew,
  // so none depends on the one before.
  for (const Case& c : cases) {
    OnlyFields(c.fields);
    EXPECT_EQ(edit_.EditLocked, c.locked) << ::testing::PrintToString(c.fields);
    EXPECT_EQ(ModeField(), c.locked ? " EDIT MODE LOCKED " : "       EDIT       ");
  }
}

TEST_F(TemplatesTest, F6FlipsTheCurrentFieldOnly) {
  edit_.CurrentField = 17;
  templates_.ToggleCurrentField();
  EXPECT_FALSE(FieldEnabled(edit_, 17));
  // Field 17 is bit 1 of byte 2, as 17 = 2 * 8 + 1, so 0xFF loses 0x02 and becomes 0xFD.
  EXPECT_EQ(edit_.FieldMask[2], 0xFD);
  for (int f : {16, 18}) EXPECT_TRUE(FieldEnabled(edit_, f)) << f;
  EXPECT_TRUE(edit_.EditPass);  // no redraw: the field shows its colour when it is edited again
  templates_.ToggleCurrentField();
  EXPECT_EQ(edit_.FieldMask[2], 0xFF);
}

TEST_F(TemplatesTest, LeavingMovesTheCursorOffAFieldSwitchedOff) {
  struct Case {
    uint8_t model;
    int field;
    int next;
  };
  // Model 3 goes from 5 to the next field, 6. Model 1 passes over 6 and 7 although their mask bits
  // are on, and lands on 8. From 88, the last field, the cursor wraps to 1, not 0.
  for (const Case& c : {Case{3, 5, 6}, Case{1, 5, 8}, Case{3, 88, 1}}) {
    edit_.Model = c.model;
    edit_.FieldMask.fill(0xFF);
    edit_.CurrentField = c.field;
    templates_.ToggleTemplateMode();
    templates_.ToggleCurrentField();
    templates_.ToggleTemplateMode();
    EXPECT_EQ(edit_.CurrentField, c.next) << int{c.model} << " " << c.field;
  }
}

TEST_F(TemplatesTest, AMaskReplacedOutsideTemplateModeLeavesTheLockAsItWas) {
  edit_.FieldMask.fill(0);  // as a loaded data file does
  EXPECT_FALSE(edit_.EditLocked);
  OnlyFields({});
  EXPECT_TRUE(edit_.EditLocked);
  // Filling the mask directly does not touch the lock; leaving template mode is what sets it.
  edit_.FieldMask.fill(0xFF);
  EXPECT_TRUE(edit_.EditLocked);
}

TEST_F(TemplatesTest, F10InTemplateModeShowsTheLastUpdateMark) {
  templates_.ToggleTemplateMode();
  templates_.ShowLastUpdate();
  EXPECT_EQ(ModeField(), "Last_Upd          ");
}

// The whole program, keys as the user types them.
class TemplatesProgramTest : public ::testing::Test {
 protected:
  struct Seen {
    std::string mode_field;
    uint16_t radio_id;  // field 2
    uint8_t model;      // field 1, in header byte 30
  };

  // Types the keys one per wait and notes the screen and field 2 at every
  // wait; then quits, throwing the changes away.
  std::vector<Seen> Type(const std::vector<KeyCode>& keys) {
    // The program's path is placed beside the message file, while its file access starts from a
    // temporary directory.
    const std::filesystem::path bin = std::filesystem::path(PELKOVA_MESSAGE_FILE).parent_path();
    Program program(Host{console_, clock_, files_, [](const char*) -> const char* { return nullptr; }},
                    (bin / "PELKOVA.EXE").string(), {});
    EXPECT_TRUE(program.Startup());
    std::vector<KeyCode> script = keys;
    script.insert(script.end(), {key::kAltX, 'y', 'y'});
    std::vector<Seen> seen;
    // The hook refers to locals of this call, so it serves this run only. It hands out one key per
    // wait and returns false once the script is used up.
    console_.SetWaitHook([&, next = size_t{0}](const WaitRequest&) mutable {
      if (next == script.size()) return false;
      // Notes the state before the key is sent: seen[0] is the screen before the first key and
      // seen[n] the result of the first n. The quitting keys add no further entries, so 17 keys
      // give 18.
      if (next < keys.size() + 1)
        seen.push_back({console_.Text(40, 0, 18), ReadBig16(program.Working().WorkingHeader, 2),
                        program.Working().WorkingHeader[header::kModel.offset]});
      console_.PushKeyCode(script[next++]);
      return true;
    });
    program.Run();
    return seen;
  }

  MemoryConsole console_;
  SettableClock clock_;
  testing::TempDirectory directory_;
  DosFiles files_{directory_.Path().string()};
};

TEST_F(TemplatesProgramTest, AllFieldsOffLocksEveryFieldAndAllOnGivesThemBack) {
  const std::vector<Seen> seen =
      Type({key::kDown, key::kF9, key::kF4, key::kF9,                    // 4: locked
            key::kDown, '1', '2', key::kEnter, key::kUp, ' ', key::kF9,  // 11: typed into the lock
            key::kF5, key::kF9, key::kDown, '1', '2', key::kEnter});     // 17: editable again
  // Fatal, because the checks below index up to seen[17].
  ASSERT_EQ(seen.size(), 18u);
  EXPECT_EQ(seen[1].mode_field, "       EDIT       ");
  EXPECT_EQ(seen[2].mode_field, "     TEMPLATE     ");
  EXPECT_EQ(seen[4].mode_field, " EDIT MODE LOCKED ");
  // The same 1, 2, Enter that leaves 0 here under the lock stores 12 at the end, once all fields
  // are on again.
  EXPECT_EQ(seen[11].radio_id, 0);
  EXPECT_EQ(seen[11].model, seen[1].model);  // Space on field 1 did not step the model
  EXPECT_EQ(seen[12].mode_field, "     TEMPLATE     ");
  EXPECT_EQ(seen[14].mode_field, "       EDIT       ");
  EXPECT_EQ(seen[17].radio_id, 12);
}

}  // namespace
}  // namespace pelkova
