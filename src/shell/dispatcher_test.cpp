#include "shell/dispatcher.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/terminal/memory_console.h"
#include "tests/support/message_file_fixture.h"
#include "tests/support/page_windows.h"

namespace pelkova {
namespace {

using testing::MessageFileFixture;

class DispatcherTest : public ::testing::Test {
 protected:
  DispatcherTest() {
    messages_.Load({{80, "status"}});
    edit_.FieldMask.fill(0xFF);
    edit_.Model = 0;
    edit_.EditPass = true;
  }

  // Each operation keeps only the pointer to its name, which stays valid because the names are
  // string literals.
  DispatchOperations Recording() {
    DispatchOperations o;
    auto note = [this](const char* name) { return [this, name] { ran_.push_back(name); }; };
    o.save_data_file = note("save");
    o.load_data_file = note("load");
    o.reset_image = note("reset");
    o.program_radio = note("program");
    o.read_radio = note("read");
    o.channel_table = note("table");
    o.print_report = note("print");
    o.toggle_template_mode = note("template");
    o.all_fields_off = note("off");
    o.all_fields_on = note("on");
    o.toggle_current_field = note("toggle");
    o.show_last_update = note("last_upd");
    o.configuration_screen = note("config");
    o.save_config = note("save_config");
    return o;
  }

  // The default field 10 lies well inside the range, so a key that moves when it should not is
  // noticed in either direction.
  void Press(KeyCode k, int field = 10) {
    edit_.CurrentField = field;
    edit_.LastKey = k;
    dispatcher_.DispatchKey();
  }

  MemoryConsole console_;
  MessageFileFixture messages_;
  WindowManager windows_{console_};
  StatusLine status_{messages_.Store(), console_.Video(), false};
  EditState edit_;
  ParameterScreenState state_;
  std::array<Window*, kPageCount> pages_ = testing::MakePageWindows(windows_);
  ParameterScreen screen_{windows_, status_, messages_.Store(), edit_, state_, pages_, {}};
  std::vector<std::string> ran_;
  // Comes last because it holds references to the screen and both states, which must exist first.
  Dispatcher dispatcher_{screen_, state_, edit_, Recording()};
};

TEST_F(DispatcherTest, NavigationKeys) {
  // Down from 88 and Up from 1 go round the ends, while Home on 1 and End on 88 must stay put. The
  // last two keys, x and F1, are in neither table and must move nothing.
  const struct {
    KeyCode key;
    int from, to;
  } cases[] = {
      {key::kEnter, 10, 11}, {key::kDown, 88, 1}, {key::kUp, 1, 88},   {key::kEnd, 10, 88}, {key::kHome, 10, 1},
      {key::kHome, 1, 1},    {key::kEnd, 88, 88}, {key::kEnd, 62, 88}, {'x', 10, 10},       {key::kF1, 10, 10},
  };
  for (const auto& c : cases) {
    Press(c.key, c.from);
    EXPECT_EQ(edit_.CurrentField, c.to) << int(c.key) << " from " << c.from;
  }
  EXPECT_TRUE(ran_.empty());
}

TEST_F(DispatcherTest, FunctionKeysStartTheirOperationsByMode) {
  for (KeyCode k :
       {key::kF2, key::kF3, key::kF4, key::kF5, key::kF6, key::kF7, key::kF8, key::kF9, key::kF10, key::kAltW}) {
    Press(k);
  }
  EXPECT_EQ(ran_, (std::vector<std::string>{"save", "load", "reset", "program", "read", "table", "print", "template",
                                            "config", "save_config"}));
  ran_.clear();
  edit_.TemplateMode = true;
  // Eleven keys give seven names, since F2, F3, F7 and F8 have no operation in template mode.
  // "template" appears twice, once for F9 and once for Esc.
  for (KeyCode k : {key::kF2, key::kF3, key::kF4, key::kF5, key::kF6, key::kF7, key::kF8, key::kF9, key::kF10,
                    key::kAltW, key::kEsc}) {
    Press(k);
  }
  EXPECT_EQ(ran_, (std::vector<std::string>{"off", "on", "toggle", "template", "last_upd", "save_config", "template"}));
  EXPECT_EQ(state_.ExitRequest, 0);  // Esc in template mode leaves the mode, not the program
}

TEST_F(DispatcherTest, TheEditThatAFunctionKeyCommittedIsUnsavedWorkWhenItsOperationRuns) {
  // The replacement must be in place before the Dispatcher is built, which takes the operations by
  // value; the fixture's own dispatcher would not see it.
  DispatchOperations operations = Recording();
  bool modified_when_read_ran = false;
  operations.read_radio = [&] { modified_when_read_ran = state_.ImageModified; };
  Dispatcher dispatcher(screen_, state_, edit_, operations);
  // The false round shows that running an operation does not by itself mark the image as modified;
  // only a committed edit does.
  for (bool committed : {false, true}) {
    state_.ImageModified = false;
    edit_.FieldChanged = committed;
    edit_.LastKey = key::kF6;
    dispatcher.DispatchKey();
    EXPECT_EQ(modified_when_read_ran, committed);
  }
}

TEST_F(DispatcherTest, EscAndAltXAskToQuit) {
  Press(key::kEsc);
  EXPECT_EQ(state_.ExitRequest, 1);
  state_.ExitRequest = 0;
  // Unlike Esc, Alt-X quits from template mode too, so ExitRequest is put back to 0 before it is
  // tried there.
  edit_.TemplateMode = true;
  Press(key::kAltX);
  EXPECT_EQ(state_.ExitRequest, 1);
}

}  // namespace
}  // namespace pelkova
