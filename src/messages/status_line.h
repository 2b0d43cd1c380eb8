#pragma once
// The status line, the bottom row of the screen, with a small stack of
// status entries: each screen pushes the range of status messages that Tab
// steps through while it is open. A notice, a short confirmation that needs
// no key, may stand in the row for a few seconds instead.

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

#include "messages/message_store.h"
#include "platform/terminal/console.h"

namespace pelkova {

class StatusLine {
 public:
  static constexpr int kTopLevel = 10;
  static constexpr uint64_t kNoticeNanoseconds = 4'000'000'000;

  StatusLine(const MessageStore& store, VideoMemory& screen, bool monochrome);

  void ShowStatus(int n);
  void PushStatus(int first, int last);
  void PopStatus();
  void SetStatus(int first, int last);
  void NextStatus();

  // Shows text (highlight bytes as in status messages) until the idle steps
  // have seen it for kNoticeNanoseconds; any status shown meanwhile ends it.
  void ShowNotice(std::string_view text);
  // For the idle step, with the steady time: the notice's time starts at the
  // first call after it was shown, when the program waits and the user sees
  // it; once that time is up, the status message returns.
  void ExpireNotice(uint64_t now_ns);

  int Level() const { return level_; }
  int CurrentMessage() const { return stack_[level_].current; }

 private:
  struct Entry {
    uint16_t first = 0;
    uint16_t last = 0;
    uint16_t current = 0;
  };

  void Draw(std::string_view text);

  const MessageStore& store_;
  VideoMemory& screen_;
  std::array<uint16_t, 4> attributes_;  // by the two highlight bits
  std::array<Entry, kTopLevel + 1> stack_{};
  int level_ = 0;
  bool notice_shown_ = false;
  std::optional<uint64_t> notice_seen_ns_;
};

}  // namespace pelkova
