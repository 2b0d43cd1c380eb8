#pragma once
// A console in memory for tests: keys come from a script, the screen is read
// back as text and attributes, and a program loop that runs out of keys ends
// with ConsoleScriptEnded instead of waiting for ever.

#include <cstdint>
#include <deque>
#include <exception>
#include <functional>
#include <string>
#include <string_view>
#include <utility>

#include "platform/terminal/console.h"

namespace pelkova {

class ConsoleScriptEnded : public std::exception {
 public:
  const char* what() const noexcept override { return "the scripted keys ran out"; }
};

class MemoryConsole final : public Console {
 public:
  // Runs at every wait. It returns true when it changed something the program
  // may be waiting for (pushed keys, advanced a clock, fed a simulated device),
  // so that the wait ends as if its time-out had passed.
  using WaitHook = std::function<bool(const WaitRequest&)>;

  uint8_t VideoMode() const override { return video_mode_; }
  CursorPosition StartCursor() const override { return start_cursor_; }
  uint8_t StartAttribute() const override { return start_attribute_; }
  void SetCursorPosition(int column, int row) override { cursor_ = {column, row}; }
  void SetCursorShape(uint8_t start_line, uint8_t end_line) override;

  bool KeyWaiting() override { return !keys_.empty(); }
  BiosKey ReadKey() override;
  // Returns at once for a key, a time-out of 0, a hook that changed something
  // or a watched descriptor that is ready (those are polled for real); a wait
  // that nothing could end throws ConsoleScriptEnded, unless the program has
  // changed the screen or taken a key since the wait before.
  void Wait(const WaitRequest& request) override;

  void SetVideoMode(uint8_t mode) { video_mode_ = mode; }
  void SetStartCursor(CursorPosition position) { start_cursor_ = position; }
  void SetStartAttribute(uint8_t attribute) { start_attribute_ = attribute; }
  void SetWaitHook(WaitHook hook) { wait_hook_ = std::move(hook); }

  void PushKey(BiosKey key) { keys_.push_back(key); }
  // A KeyCode: 128 and above is an extended key with scan code code - 128.
  void PushKeyCode(uint8_t code);
  // Each byte as the key that types it.
  void PushText(std::string_view text);
  size_t KeysLeft() const { return keys_.size(); }

  // The screen as it stands, columns and rows from 0; text reads as shown,
  // with a 0 byte as a blank.
  uint8_t CharacterAt(int column, int row) const;
  uint8_t AttributeAt(int column, int row) const;
  std::string Text(int column, int row, int width) const;
  std::string RowText(int row) const { return Text(0, row, kScreenColumns); }
  // Rows of a region, or of the whole screen, joined by '\n'.
  std::string RegionText(int column, int row, int width, int height) const;
  std::string ScreenText() const { return RegionText(0, 0, kScreenColumns, kScreenRows); }
  // What the last presentation showed.
  const VideoMemory& PresentedFrame() const { return presented_; }

  CursorPosition Cursor() const { return cursor_; }
  bool CursorVisible() const { return (cursor_start_line_ & kCursorHiddenBit) == 0; }
  uint8_t CursorStartLine() const { return cursor_start_line_; }
  uint8_t CursorEndLine() const { return cursor_end_line_; }

  // Presentations happen in every Wait and ReadKey; Waits counts Wait calls.
  int Presentations() const { return presentations_; }
  int Waits() const { return waits_; }

 private:
  static constexpr uint8_t kCursorHiddenBit = 0x20;

  void Present();
  bool PollWatched(const WaitRequest& request) const;

  uint8_t video_mode_ = kColourTextMode;
  CursorPosition start_cursor_{};
  uint8_t start_attribute_ = 0x07;
  CursorPosition cursor_{};
  uint8_t cursor_start_line_ = 0x06;
  uint8_t cursor_end_line_ = 0x07;

  std::deque<BiosKey> keys_;
  WaitHook wait_hook_;
  VideoMemory presented_{};
  bool key_taken_ = false;
  long waits_without_key_ = 0;
  int presentations_ = 0;
  int waits_ = 0;
};

}  // namespace pelkova
