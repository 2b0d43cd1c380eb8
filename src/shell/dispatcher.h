#pragma once
// Acts on the key that ended a field edit: field and page navigation,
// quitting, and the function keys, each with what it does in template mode
// and otherwise.

#include <functional>

#include "params/parameter_screen.h"
#include "windows/edit_state.h"

namespace pelkova {

// The operations the function keys start. An operation not given does
// nothing.
struct DispatchOperations {
  std::function<void()> save_data_file;
  std::function<void()> load_data_file;
  std::function<void()> reset_image;
  std::function<void()> program_radio;
  std::function<void()> read_radio;
  std::function<void()> channel_table;
  std::function<void()> print_report;
  std::function<void()> toggle_template_mode;
  std::function<void()> all_fields_off;
  std::function<void()> all_fields_on;
  std::function<void()> toggle_current_field;
  std::function<void()> show_last_update;
  std::function<void()> configuration_screen;
  std::function<void()> save_config;
};

class Dispatcher {
 public:
  Dispatcher(ParameterScreen& screen, ParameterScreenState& state, EditState& edit, DispatchOperations operations);

  void DispatchKey();

 private:
  void Down() { screen_.MoveField(1); }
  void Up() { screen_.MoveField(-1); }
  void Home();
  void End();
  void PageUp() { screen_.MoveWindow(-1); }
  void PageDown() { screen_.MoveWindow(1); }
  void Escape();
  void Quit() { state_.ExitRequest = 1; }
  void Run(const std::function<void()>& operation);

  ParameterScreen& screen_;
  ParameterScreenState& state_;
  EditState& edit_;
  DispatchOperations operations_;
};

}  // namespace pelkova
