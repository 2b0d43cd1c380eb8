#include "platform/terminal/memory_console.h"

#include <poll.h>

#include <algorithm>
#include <cerrno>
#include <vector>

#include "platform/terminal/key_decoder.h"

namespace pelkova {
namespace {

// A test whose program keeps waiting without ever taking a key has lost its
// way; this many waits in a row end it.
constexpr long kMostWaitsWithoutKey = 1'000'000;
// A watched descriptor that a test leaves silent ends an endless wait after this long.
constexpr int kLongestWatchMs = 5000;

size_t CellIndex(int column, int row) { return static_cast<size_t>(row * kScreenColumns + column); }

}  // namespace

void MemoryConsole::SetCursorShape(uint8_t start_line, uint8_t end_line) {
  cursor_start_line_ = start_line;
  cursor_end_line_ = end_line;
}

BiosKey MemoryConsole::ReadKey() {
  if (keys_.empty()) {
    do {
      Wait(WaitRequest{});
    } while (keys_.empty());
  } else {
    Present();
  }
  const BiosKey key = keys_.front();
  keys_.pop_front();
  key_taken_ = true;
  waits_without_key_ = 0;
  return key;
}

void MemoryConsole::Wait(const WaitRequest& request) {
  const bool screen_changed = Video() != presented_;
  const bool key_taken = key_taken_;
  key_taken_ = false;
  Present();
  ++waits_;
  if (++waits_without_key_ > kMostWaitsWithoutKey) throw ConsoleScriptEnded();

  if (wait_hook_ && wait_hook_(request)) return;
  if (!keys_.empty() || request.timeout_ms == 0) return;
  if (!request.watch.empty() && PollWatched(request)) return;
  if (screen_changed || key_taken) return;
  throw ConsoleScriptEnded();
}

void MemoryConsole::PushKeyCode(uint8_t code) {
  PushKey(code >= 128 ? BiosKey{0, static_cast<uint8_t>(code - 128)} : BiosKeyForCharacter(code));
}

void MemoryConsole::PushText(std::string_view text) {
  for (char c : text) PushKey(BiosKeyForCharacter(static_cast<uint8_t>(c)));
}

uint8_t MemoryConsole::CharacterAt(int column, int row) const {
  return static_cast<uint8_t>(Video()[CellIndex(column, row)]);
}

uint8_t MemoryConsole::AttributeAt(int column, int row) const {
  return static_cast<uint8_t>(Video()[CellIndex(column, row)] >> 8);
}

std::string MemoryConsole::Text(int column, int row, int width) const {
  std::string text;
  for (int c = column; c < column + width && c < kScreenColumns; ++c) {
    const uint8_t character = CharacterAt(c, row);
    text.push_back(static_cast<char>(character == 0 ? ' ' : character));
  }
  return text;
}

std::string MemoryConsole::RegionText(int column, int row, int width, int height) const {
  std::string text;
  for (int r = row; r < row + height && r < kScreenRows; ++r) {
    if (r > row) text.push_back('\n');
    text += Text(column, r, width);
  }
  return text;
}

void MemoryConsole::Present() {
  presented_ = Video();
  ++presentations_;
}

// True when a descriptor is ready, or when the wait's own finite time-out ran
// out in full (time has then really passed for the program).
bool MemoryConsole::PollWatched(const WaitRequest& request) const {
  std::vector<pollfd> fds;
  for (const WatchedDescriptor& watched : request.watch) fds.push_back({watched.fd, watched.events, 0});
  const bool endless = request.timeout_ms < 0 || request.timeout_ms > kLongestWatchMs;
  const int timeout = endless ? kLongestWatchMs : request.timeout_ms;
  int ready;
  do {
    ready = poll(fds.data(), fds.size(), timeout);
  } while (ready < 0 && errno == EINTR);
  return ready > 0 || (ready == 0 && !endless);
}

}  // namespace pelkova
