#include "messages/help_viewer.h"

#include <algorithm>

#include "messages/key_reader.h"

namespace pelkova {

namespace {

constexpr int kHelpStatusMessage = 90;
constexpr int kFooterWidth = 46;

}  // namespace

std::vector<std::string> LayoutHelpPage(std::string_view page, int width) {
  std::vector<std::string> rows;
  size_t pos = 0;
  while (pos < page.size()) {
    size_t n = std::min<size_t>(width, page.size() - pos);
    std::string line(width, ' ');
    line.replace(0, n, page.substr(pos, n));
    // The last blank of the row ends it; 1-based k as the row is counted.
    int k = width;
    while (k > 0 && line[k - 1] != ' ') --k;
    // A row whose only blank is its first would take nothing and never
    // advance; such a row takes the whole width, cutting the word.
    if (k > 1) n = k - 1;
    pos += n;
    line.resize(n);
    const size_t first = line.find_first_not_of(' ');
    line.erase(0, first == std::string::npos ? line.size() : first);
    rows.push_back(std::move(line));
  }
  return rows;
}

HelpViewer::HelpViewer(WindowManager& windows, MessageStore& messages, StatusLine& status, EditState& state)
    : windows_(windows), messages_(messages), status_(status), state_(state) {}

void HelpViewer::Start(Window& window) {
  help_active_ = false;
  window_ = &window;
}

void HelpViewer::ShowHelp(KeyReader& keys) {
  help_active_ = true;
  windows_.PushCursor(false);
  windows_.Display(*window_);
  status_.PushStatus(kHelpStatusMessage, kHelpStatusMessage);
  WritePage();
  WriteFooter();
  KeyCode k;
  do {
    k = keys.ReadKey();
  } while (k != key::kEsc && k != key::kSpace);
  status_.PopStatus();
  windows_.HideTopWindow();
  windows_.PopCursor();
  help_active_ = false;
  state_.EscapePressed = false;
}

void HelpViewer::WritePage() {
  messages_.ReadPage(messages_.HelpTopic());
  const std::vector<std::string> rows = LayoutHelpPage(messages_.Page());
  messages_.ReleasePage();
  // Rows past the last would land outside the window, on the screen below it.
  for (int row = 0; row <= kHelpLastRow; ++row) {
    windows_.WriteAt(0, row, kHelpLayoutWidth, row < static_cast<int>(rows.size()) ? rows[row] : "");
  }
}

void HelpViewer::WriteFooter() {
  messages_.ReadPage(messages_.HelpTopic() + kHelpFooterOffset);
  windows_.WriteAt(0, kHelpLastRow, kFooterWidth, messages_.Page().substr(0, kFooterWidth));
  messages_.ReleasePage();
}

}  // namespace pelkova
