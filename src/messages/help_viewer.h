#pragma once
// The help viewer: the help page of the current topic, word-wrapped into a
// window, with a one-line footer, until Esc or Space.

#include <string>
#include <string_view>
#include <vector>

#include "messages/message_store.h"
#include "messages/status_line.h"
#include "windows/edit_state.h"
#include "windows/window_manager.h"

namespace pelkova {

class KeyReader;

inline constexpr int kHelpLayoutWidth = 47;
inline constexpr int kHelpLastRow = 10;
inline constexpr int kHelpFooterOffset = 200;

// The rows of a page laid out in width columns: words are not split unless a
// word is longer than a row; leading blanks of a row are dropped.
std::vector<std::string> LayoutHelpPage(std::string_view page, int width = kHelpLayoutWidth);

class HelpViewer {
 public:
  HelpViewer(WindowManager& windows, MessageStore& messages, StatusLine& status, EditState& state);

  // The start step: takes the help window, which the program lays out with its others.
  void Start(Window& window);
  void ShowHelp(KeyReader& keys);
  bool HelpActive() const { return help_active_; }
  Window* HelpWindow() { return window_; }

 private:
  void WritePage();
  void WriteFooter();

  WindowManager& windows_;
  MessageStore& messages_;
  StatusLine& status_;
  EditState& state_;
  Window* window_ = nullptr;
  bool help_active_ = false;
};

}  // namespace pelkova
