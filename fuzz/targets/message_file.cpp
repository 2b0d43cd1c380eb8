// A message file as the program loads it at start, and every use of its
// texts: resident texts by number, the items of a choice list, text with
// control codes in a window, the status line, and the help pages read from
// the file and laid out in the help window with their footers.
// Links: pelkova_shell
// Options: -max_len=8192

#include <algorithm>
#include <array>
#include <iterator>
#include <string>
#include <vector>

#include "fuzz/support/fuzz_target.h"
#include "messages/help_viewer.h"
#include "messages/key_reader.h"
#include "platform/terminal/memory_console.h"
#include "shell/window_layout.h"

namespace pelkova::fuzz {
namespace {

std::string WithoutBlanks(std::string_view text) {
  std::string kept;
  std::ranges::copy_if(text, std::back_inserter(kept), [](char c) { return c != ' '; });
  return kept;
}

void CheckLayout(std::string_view page) {
  const std::vector<std::string> rows = LayoutHelpPage(page);
  std::string joined;
  for (const std::string& row : rows) {
    Expect(row.size() <= static_cast<size_t>(kHelpLayoutWidth), "a help row fits the help window");
    joined += row;
  }
  Expect(WithoutBlanks(joined) == WithoutBlanks(page), "the help rows hold all of the page but blanks");
}

// The widths and bit fields the choice lists of the screens and the report use.
struct ChoiceUse {
  int width;
  uint8_t mask;
};
constexpr std::array<ChoiceUse, 5> kChoiceUses{{{3, 0x01}, {4, 0x03}, {6, 0x30}, {8, 0xE0}, {12, 0xFF}}};

constexpr int kHelpWindowsShown = 8;

}  // namespace

int FuzzMessageFile(const uint8_t* data, size_t size) {
  const testing::TempDirectory& scratch = ScratchDirectory();
  scratch.WriteFile("PELKOVA.MSG", std::vector<uint8_t>(data, data + size));
  const DosFiles files(scratch.Path().string());
  MessageStore store(files);
  const int status = store.LoadMessageFile("PELKOVA.MSG", MessageStore::kCapacity);
  Expect(status == MessageStore::kLoaded || status == MessageStore::kReadFailed, "a file that opens is read");

  MemoryConsole console;
  WindowManager windows(console);
  StatusLine status_line(store, console.Video(), windows.Monochrome());
  EditState edit;
  HelpViewer help(windows, store, status_line, edit);
  const WindowLayout& layout = kHelpWindowLayout;
  help.Start(
      windows.CreateWindow(layout.x, layout.y, layout.width, layout.height, store.MessageText(layout.title_message)));
  KeyReader keys(console, status_line, help, edit, {[] {}, [&console] { console.Wait({}); }});
  Window& shown = windows.CreateWindow(12, 8, 50, 13, store.MessageText(11));
  Window& hidden = windows.CreateWindow(0, 1, 80, 23, store.MessageText(13));
  windows.Display(shown);

  // Each page once (every read opens the file), laid out as the help window lays it out.
  std::vector<std::string> pages(MessageStore::kCapacity);
  for (int n = -1; n <= MessageStore::kCapacity; ++n) {
    store.ReadPage(n);
    const std::string_view page = store.Page();
    CheckLayout(page);
    if (n >= 0 && n < MessageStore::kCapacity) pages[static_cast<size_t>(n)] = page;
    store.ReleasePage();
  }
  int help_shown = 0;
  for (int n = -1; n <= MessageStore::kCapacity; ++n) {
    const std::string_view text = store.MessageText(n);
    if (!text.empty()) {
      // An item somewhere in the list, and one far past its end.
      for (const ChoiceUse& use : kChoiceUses) {
        for (const int value : {n, 255}) {
          const std::string item = store.ChoiceText(n, use.width, use.mask, static_cast<uint8_t>(value));
          Expect(item.size() <= static_cast<size_t>(use.width), "a choice item is no wider than its field");
        }
      }
      windows.WriteWindow(&shown, text);
      windows.WriteWindow(&hidden, text);
      status_line.ShowStatus(n);
    }
    // The help window draws every page alike: a few of them show how it does.
    const auto has_page = [&pages](int m) {
      return m >= 0 && m < MessageStore::kCapacity && !pages[static_cast<size_t>(m)].empty();
    };
    if ((!has_page(n) && !has_page(n + kHelpFooterOffset)) || help_shown == kHelpWindowsShown) continue;
    ++help_shown;
    store.SetHelpTopic(n);
    console.PushKeyCode(key::kEsc);
    help.ShowHelp(keys);
    Expect(!help.HelpActive() && console.KeysLeft() == 0, "Esc closes the help window");
  }
  return 0;
}

}  // namespace pelkova::fuzz
