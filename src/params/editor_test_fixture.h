#pragma once
// What the editor tests share: a page window and the message pane on a
// memory console, the editing state, an image with its working copies, and
// the editors with hooks that record what they were asked to do.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "forms/field_input.h"
#include "forms/message_box.h"
#include "forms/yes_no_question.h"
#include "messages/help_viewer.h"
#include "messages/key_reader.h"
#include "messages/status_line.h"
#include "params/field_editors.h"
#include "params/signalling_editors.h"
#include "params/working_copies.h"
#include "platform/terminal/memory_console.h"
#include "tests/support/message_file_fixture.h"

namespace pelkova::testing {

// A choice of three items of three characters.
inline constexpr int kThreeItemsMessage = 300;

class EditorTest : public ::testing::Test {
 protected:
  // The page window's outer corner; its text starts two columns and two rows further in.
  static constexpr int kPageX = 0;
  static constexpr int kPageY = 1;
  // Where the tests put their fields.
  static constexpr int kCol = 10;

  EditorTest() {
    messages_.Load({{80, "main status"},
                    {86, "box status"},
                    {130, "No such SAT code."},
                    {132, "Clear all frequencies?"},
                    {140, "\r\nPress a key."},
                    {160, "12.8 MHz10.24MHzMixed   "},
                    {179, "Std   Basic None  Full  "},
                    {189, "0   1   2   3   4   5   0 /R1 /R2 /R3 /R4 /R5 /R"},
                    {kThreeItemsMessage, "ONETWOSIX"}});
    state_.FieldMask.fill(0xFF);
    state_.Model = 3;  // every field enabled
    ResetImage(true, image_, working_, field_mask_);
    status_.SetStatus(80, 80);
    windows_.Display(page_);
  }

  // Hands the keys over one at a time, each after the program has waited,
  // and records the field's row as it stood at every wait, from one column
  // left of the field.
  void Type(std::vector<KeyCode> keys, int row = 0) {
    console_.SetWaitHook([this, keys, row, next = size_t{0}](const WaitRequest&) mutable {
      frames_.push_back(Text(kCol - 1, row, 12));
      statuses_.push_back(console_.Text(0, 24, 40));
      if (next == keys.size()) return false;
      console_.PushKeyCode(keys[next++]);
      return true;
    });
  }
  static std::vector<KeyCode> Keys(std::string_view typed, KeyCode last = key::kEnter) {
    std::vector<KeyCode> keys(typed.begin(), typed.end());
    keys.push_back(last);
    return keys;
  }

  // Cells of the page window, in its own columns and rows.
  std::string Text(int col, int row, int width) const {
    return console_.Text(kPageX + 2 + col, kPageY + 2 + row, width);
  }
  uint8_t AttributeAt(int col, int row) const { return console_.AttributeAt(kPageX + 2 + col, kPageY + 2 + row); }

  MemoryConsole console_;
  MessageFileFixture messages_;
  WindowManager windows_{console_};
  Window& page_ = windows_.CreateWindow(kPageX, kPageY, 60, 20, "Fields");
  Window& pane_ = windows_.CreateWindow(12, 8, 50, 13, "Message");
  StatusLine status_{messages_.Store(), console_.Video(), false};
  EditState state_;
  HelpViewer help_{windows_, messages_.Store(), status_, state_};
  KeyReader keys_{console_, status_, help_, state_, {[] {}, [this] { console_.Wait({}); }}};
  FieldEditors fields_{windows_, keys_, state_};
  MessageBoxes boxes_{windows_, keys_, status_, state_, messages_.Store(), pane_};
  YesNoQuestion question_{windows_, keys_, status_, messages_.Store(), pane_};
  RadioImage image_;
  WorkingCopies working_;
  FieldMaskBits field_mask_{};

  std::vector<int> loaded_groups_;
  int clears_ = 0;
  int redraws_ = 0;
  ParameterEditors editors_{windows_,
                            fields_,
                            question_,
                            messages_.Store(),
                            state_,
                            working_,
                            image_,
                            {[this](int index) { loaded_groups_.push_back(index); }, [this] { ++clears_; }, [this] { ++redraws_; }}};
  SignallingEditors signalling_{windows_, fields_, boxes_, messages_.Store(), state_, working_};

  std::vector<std::string> frames_;
  std::vector<std::string> statuses_;  // the status line at every wait
};

}  // namespace pelkova::testing
