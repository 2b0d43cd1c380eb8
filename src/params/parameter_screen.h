#pragma once
// The main loop: a display pass that draws every field, then one field
// edited per turn, the key that ended it handed to the dispatcher (or to the
// channel table while that is active).

#include <array>
#include <functional>

#include "messages/message_store.h"
#include "messages/status_line.h"
#include "params/field_table.h"
#include "windows/edit_state.h"
#include "windows/window_manager.h"

namespace pelkova {

struct ParameterScreenState {
  int ResumeField = 0;
  bool RedrawRequest = false;
  bool ImageModified = false;
  int CurrentPage = 0;
  std::array<int, kPageCount> WindowField{1, 18, 34, 48, 64, 78};
  bool ChannelTableActive = false;
  int ExitRequest = 0;  // 1 asks the exit question, 2 leaves the loop
};

class ParameterScreen {
 public:
  struct Hooks {
    std::function<void(int field)> run_editor;  // shows, and in the edit pass edits, one field
    std::function<void()> dispatch;             // acts on LastKey
    std::function<void()> channel_table;        // one turn of the channel table
    std::function<void()> confirm_quit;         // ExitRequest 1 becomes 0 or 2
    std::function<void()> show_clock;
  };

  ParameterScreen(WindowManager& windows, StatusLine& status, MessageStore& messages, EditState& edit,
                  ParameterScreenState& state, const std::array<Window*, kPageCount>& pages, Hooks hooks);

  // image_modified: the image already holds work that no file has, such as
  // work recovered at start, so that quitting asks before it is lost.
  void RunParameterScreen(bool image_modified = false);
  void StartDisplayPass();
  void SelectFieldWindow();
  void MoveField(int step);
  void MoveWindow(int step);

 private:
  void Turn();

  WindowManager& windows_;
  StatusLine& status_;
  MessageStore& messages_;
  EditState& edit_;
  ParameterScreenState& state_;
  std::array<Window*, kPageCount> pages_;
  Hooks hooks_;
};

}  // namespace pelkova
