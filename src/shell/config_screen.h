#pragma once
// The configuration screen (F10): the nine settings in the configuration
// window, drawn from the bottom up, then edited one at a time; F2 saves
// them, F3 loads them again from the current directory, Esc leaves.

#include "forms/field_input.h"
#include "forms/message_box.h"
#include "messages/message_store.h"
#include "messages/status_line.h"
#include "shell/configuration.h"
#include "windows/edit_state.h"
#include "windows/window_manager.h"

namespace pelkova {

class ConfigScreen {
 public:
  static constexpr int kFieldCount = 9;
  static constexpr int kHelpTopicBase = 500;
  static constexpr int kValueColumn = 20;

  ConfigScreen(WindowManager& windows, FieldEditors& fields, MessageBoxes& boxes, StatusLine& status,
               MessageStore& messages, EditState& edit, Window& window, Configuration& configuration);

  // Returns on Esc, with the settings applied and marked for saving.
  void Run();

 private:
  void RunField(int field);
  void DrawAllFields();
  void Save();
  void Load();

  WindowManager& windows_;
  FieldEditors& fields_;
  MessageBoxes& boxes_;
  StatusLine& status_;
  MessageStore& messages_;
  EditState& edit_;
  Window& window_;
  Configuration& configuration_;
};

}  // namespace pelkova
