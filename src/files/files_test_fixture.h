#pragma once
// What the tests of the file selector, the data file dialog and the
// configuration share: their windows and the message box on a memory
// console with the texts they show, a working directory of their own, keys
// handed over one at a time, and a disk that fails when a test arms it.

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>
#include <functional>
#include <string>
#include <vector>

#include "files/data_file_dialog.h"
#include "files/file_selector.h"
#include "messages/help_viewer.h"
#include "platform/terminal/memory_console.h"
#include "tests/support/disk_failures.h"
#include "tests/support/file_size_limit.h"
#include "tests/support/message_file_fixture.h"
#include "tests/support/temp_directory.h"

namespace pelkova::testing {

inline constexpr int kDeleteFailedText = 35;

class FilesTest : public ::testing::Test {
 protected:
  // The text area of the list window and of the name window on the screen.
  static constexpr int kListCol = 16;
  static constexpr int kListRow = 9;
  static constexpr int kNameCol = 14;
  static constexpr int kNameRow = 7;

  FilesTest() {
    messages_.Load({{11, "Message"},
                    {13, "Configuration"},
                    {21, "COM1COM2COM3COM4"},
                    {22, "LPT1LPT2LPT3"},
                    {39, "Number\r\nText\r\nSerial\r\nPrinter\r\nStart\r\nBefore\r\nAfter\r\nEnd\r\nLines"},
                    {40, "CFG: access denied. A abandons."},
                    {41, "CFG: write-protected. A abandons."},
                    {43, "CFG: not ready. A abandons."},
                    {44, "CFG: disk error. A abandons."},
                    {84, "config status"},
                    {14, "Data file"},
                    {15, "Select"},
                    {16, "Delete"},
                    {33, "Delete "},
                    {34, "? (Y/N)"},
                    {kDeleteFailedText, "Not deleted: "},
                    {71, "Not loaded."},
                    {74, "No file matches."},
                    {75, "Saved "},
                    {76, "Loaded "},
                    {80, "main status"},
                    {86, "box status"},
                    {87, "name status"},
                    {88, "list status"},
                    {95, "File name"},
                    {110, "No name given."},
                    {111, "Not written:\r\n"},
                    {112, "Overwrite it? (Y/N)"},
                    {140, "\r\nPress a key."},
                    {159, "Discard the changes? (Y/N)"}});
    status_.SetStatus(80, 80);
    edit_.FieldMask.fill(0xFF);
    edit_.Model = 3;
    edit_.CurrentField = 1;
    edit_.EditPass = true;
  }

  // Hands the keys over one at a time, each after the program has waited,
  // and keeps the screen as it stood at every wait. at_wait runs at wait i,
  // before key i goes in.
  void Type(std::vector<KeyCode> keys, std::function<void(size_t)> at_wait = {}) {
    console_.SetWaitHook([this, keys, at_wait, next = size_t{0}](const WaitRequest&) mutable {
      frames_.push_back(console_.ScreenText());
      if (at_wait) at_wait(next);
      if (next == keys.size()) return false;
      console_.PushKeyCode(keys[next++]);
      return true;
    });
  }
  static std::vector<KeyCode> Keys(std::string_view typed, std::vector<KeyCode> after = {key::kEnter}) {
    std::vector<KeyCode> keys(typed.begin(), typed.end());
    keys.insert(keys.end(), after.begin(), after.end());
    return keys;
  }
  // Whether any screen seen while the program waited showed text.
  bool Shown(std::string_view text) const {
    for (const std::string& frame : frames_) {
      if (frame.find(text) != std::string::npos) return true;
    }
    return false;
  }
  std::string Dir() const { return work_.Path().string() + "/"; }

  MemoryConsole console_;
  MessageFileFixture messages_;
  WindowManager windows_{console_};
  Window& name_window_ = windows_.CreateWindow(12, 5, 60, 5, "Data file");
  Window& list_window_ = windows_.CreateWindow(14, 7, 50, 13, "Select");
  Window& delete_window_ = windows_.CreateWindow(16, 9, 48, 5, "Delete");
  Window& box_window_ = windows_.CreateWindow(12, 8, 50, 13, "Message");
  StatusLine status_{messages_.Store(), console_.Video(), false};
  EditState edit_;
  HelpViewer help_{windows_, messages_.Store(), status_, edit_};
  KeyReader keys_{console_, status_, help_, edit_, {[] {}, [this] { console_.Wait({}); }}};
  FieldEditors fields_{windows_, keys_, edit_};
  MessageBoxes boxes_{windows_, keys_, status_, edit_, messages_.Store(), box_window_};
  TempDirectory work_;
  FailingFileCalls disk_;
  DosFiles files_{work_.Path().string(), disk_};
  DataFileNames names_;
  std::vector<std::string> stored_masks_;
  FileSelector selector_{{windows_, keys_, status_, messages_.Store(), edit_, fields_, boxes_, files_, list_window_,
                          delete_window_, names_, [this](std::string_view mask) { stored_masks_.emplace_back(mask); }}};
  RadioImage image_;
  ParameterScreenState state_;
  DataFiles data_files_{
      {windows_, status_, messages_.Store(), edit_, boxes_, files_, name_window_, selector_, names_, image_, state_}};

  std::vector<std::string> frames_;
};

}  // namespace pelkova::testing
