#pragma once
// The status line, the bottom row of the screen, with a small stack of
// status entries: each screen pushes the range of status messages that Tab
// steps through while it is open.

#include <array>
#include <cstdint>

#include "messages/message_store.h"
#include "platform/terminal/console.h"

namespace pelkova {

class StatusLine {
 public:
  static constexpr int kTopLevel = 10;

  StatusLine(const MessageStore& store, VideoMemory& screen, bool monochrome);

  void ShowStatus(int n);
  void PushStatus(int first, int last);
  void PopStatus();
  void SetStatus(int first, int last);
  void NextStatus();

  int Level() const { return level_; }
  int CurrentMessage() const { return stack_[level_].current; }

 private:
  struct Entry {
    uint16_t first = 0;
    uint16_t last = 0;
    uint16_t current = 0;
  };

  const MessageStore& store_;
  VideoMemory& screen_;
  std::array<uint16_t, 4> attributes_;  // by the two highlight bits
  std::array<Entry, kTopLevel + 1> stack_{};
  int level_ = 0;
};

}  // namespace pelkova
