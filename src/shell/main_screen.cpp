/*
 * Draws the program's opening windows from numbered texts in the message store. The pages are
 * shown in the order 5, 4, 2, 3, 0, 1, and page 1 is therefore the last one displayed. WriteLabels
 * writes to the current window, so each page is displayed just before its labels are written.
 */
#include "shell/main_screen.h"

#include <string>
#include <string_view>

namespace pelkova {

namespace {

constexpr int kPage5Labels = 58;
constexpr int kConfigLabels = 39;

// Writes messages first..last into the current window, each framed by the given line ends.
void WriteLabels(WindowManager& windows, const MessageStore& messages, int first, int last, std::string_view before,
                 std::string_view after) {
  // Both ends are included: 302 to 315 writes 14 labels.
  for (int n = first; n <= last; ++n) {
    std::string text(before);
    text += messages.MessageText(n);
    text += after;
    windows.WriteWindow(&windows.CurrentWindow(), text);
  }
}

}  // namespace

void DrawMainScreen(WindowManager& windows, const MessageStore& messages, const ProgramWindows& set) {
  for (Window* page : set.pages) page->attr = windows.Attributes().normal;
  set.config->attr = windows.Attributes().normal;

  windows.Display(*set.pages[5]);
  windows.WriteWindow(set.pages[5], messages.MessageText(kPage5Labels));
  // The config window gets its text by pointer and is not displayed here.
  windows.WriteWindow(set.config, messages.MessageText(kConfigLabels));

  windows.Display(*set.pages[4]);
  // Here the line end comes first, so the labels start one line down.
  WriteLabels(windows, messages, 302, 315, "\r\n", "");

  windows.Display(*set.pages[2]);
  WriteLabels(windows, messages, 316, 329, "", "\n\r");

  windows.Display(*set.pages[3]);
  WriteLabels(windows, messages, 294, 301, "", "\n\r");
  WriteLabels(windows, messages, 332, 338, "", "\n\r");
  windows.WriteWindow(set.pages[3], "Secondary TX Address");

  windows.Display(*set.pages[0]);
  WriteLabels(windows, messages, 260, 276, "", "\r\n");
  // Written apart from the others so that no line end follows the last label.
  windows.WriteWindow(set.pages[0], messages.MessageText(277));

  windows.Display(*set.pages[1]);
  WriteLabels(windows, messages, 278, 293, "", "\r\n");
}

}  // namespace pelkova
