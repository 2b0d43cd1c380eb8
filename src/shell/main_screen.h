#pragma once
// The main screen: six parameter pages in three layers, each with its labels.

#include "messages/message_store.h"
#include "shell/program_windows.h"
#include "windows/window_manager.h"

namespace pelkova {

// Leaves the stack, from the bottom: root, page 5, 4, 2, 3, 0, 1; the
// configuration window's labels go into its cells while it stays hidden.
void DrawMainScreen(WindowManager& windows, const MessageStore& messages, const ProgramWindows& set);

}  // namespace pelkova
