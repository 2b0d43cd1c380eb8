/*
 * Turns the key in LastKey into a move on the parameter screen, a request to quit, or one of the
 * operations handed in at construction. DispatchKey looks the key up in two tables, one for
 * navigation and one for function keys, whose rows hold member pointers. TemplateMode decides
 * which of a function key's two operations runs, and what Esc does. A key found in neither table
 * does nothing.
 */
#include "shell/dispatcher.h"

#include <array>

#include "params/field_table.h"

namespace pelkova {

namespace {

struct NavigationRow {
  KeyCode key;
  void (Dispatcher::*action)();
};

using Operation = std::function<void()> DispatchOperations::*;

// The pointers name members of DispatchOperations, not functions, so one constant table serves
// every Dispatcher whatever operations it was given.
struct FunctionKeyRow {
  KeyCode key;
  Operation in_template;  // nullptr: nothing
  Operation otherwise;
};

}  // namespace

Dispatcher::Dispatcher(ParameterScreen& screen, ParameterScreenState& state, EditState& edit,
                       DispatchOperations operations)
    : screen_(screen), state_(state), edit_(edit), operations_(std::move(operations)) {}

void Dispatcher::DispatchKey() {
  static constexpr std::array<NavigationRow, 9> kNavigation{{
      {key::kEnter, &Dispatcher::Down},
      {key::kDown, &Dispatcher::Down},
      {key::kUp, &Dispatcher::Up},
      {key::kHome, &Dispatcher::Home},
      {key::kEnd, &Dispatcher::End},
      {key::kPgUp, &Dispatcher::PageUp},
      {key::kPgDn, &Dispatcher::PageDown},
      {key::kEsc, &Dispatcher::Escape},
      {key::kAltX, &Dispatcher::Quit},
  }};
  static constexpr std::array<FunctionKeyRow, 10> kFunctionKeys{{
      {key::kAltW, &DispatchOperations::save_config, &DispatchOperations::save_config},
      {key::kF2, nullptr, &DispatchOperations::save_data_file},
      {key::kF3, nullptr, &DispatchOperations::load_data_file},
      {key::kF4, &DispatchOperations::all_fields_off, &DispatchOperations::reset_image},
      {key::kF5, &DispatchOperations::all_fields_on, &DispatchOperations::program_radio},
      {key::kF6, &DispatchOperations::toggle_current_field, &DispatchOperations::read_radio},
      {key::kF7, nullptr, &DispatchOperations::channel_table},
      {key::kF8, nullptr, &DispatchOperations::print_report},
      {key::kF9, &DispatchOperations::toggle_template_mode, &DispatchOperations::toggle_template_mode},
      {key::kF10, &DispatchOperations::show_last_update, &DispatchOperations::configuration_screen},
  }};

  // Copied, so that both loops compare the same key even if an action changes LastKey.
  const KeyCode k = edit_.LastKey;
  for (const NavigationRow& row : kNavigation) {
    if (row.key == k) (this->*row.action)();
  }
  for (const FunctionKeyRow& row : kFunctionKeys) {
    if (row.key != k) continue;
    const Operation operation = edit_.TemplateMode ? row.in_template : row.otherwise;
    // Leaving here also keeps ImageModified as it is: a key with nothing to do in this mode, such
    // as F2 in template mode, does not touch it.
    if (operation == nullptr) continue;
    // The edit that this key committed is unsaved work from here on, not
    // only once the turn ends: the operation may ask before it throws
    // unsaved work away, and the run may be told to end while it waits.
    if (edit_.FieldChanged) state_.ImageModified = true;
    Run(operations_.*operation);
  }
}

void Dispatcher::Home() {
  // From field 10 the step is kFieldCount - 10, so the sum is kFieldCount from any field, and
  // MoveField goes round to the first.
  if (edit_.CurrentField != 1) screen_.MoveField(kFieldCount - edit_.CurrentField);
}

void Dispatcher::End() {
  // From field 10 the step is -11, which makes the sum -1 from any field: below the first, so
  // MoveField goes round to the last.
  if (edit_.CurrentField != kLastField) screen_.MoveField(-1 - edit_.CurrentField);
}

void Dispatcher::Escape() {
  if (edit_.TemplateMode) {
    Run(operations_.toggle_template_mode);
  } else {
    Quit();
  }
}

void Dispatcher::Run(const std::function<void()>& operation) {
  // Calling an empty std::function would throw, so an operation that was not supplied is passed
  // over.
  if (operation) operation();
}

}  // namespace pelkova
