#include "messages/status_line.h"

namespace pelkova {

namespace {

constexpr std::array<uint16_t, 4> kColourStatus{0x7000, 0x7400, 0x7400, 0x7000};
constexpr std::array<uint16_t, 4> kMonochromeStatus{0x0100, 0x7000, 0x0000, 0x0000};
constexpr uint8_t kToggleBit0 = 16;
constexpr uint8_t kToggleBit1 = 17;
constexpr size_t kStatusTextLimit = 100;
constexpr int kStatusRowStart = (kScreenRows - 1) * kScreenColumns;

}  // namespace

StatusLine::StatusLine(const MessageStore& store, VideoMemory& screen, bool monochrome)
    : store_(store), screen_(screen), attributes_(monochrome ? kMonochromeStatus : kColourStatus) {}

void StatusLine::ShowStatus(int n) {
  notice_shown_ = false;
  Draw(store_.MessageText(n));
}

void StatusLine::ShowNotice(std::string_view text) {
  Draw(text);
  notice_shown_ = true;
  notice_seen_ns_.reset();
}

void StatusLine::ExpireNotice(uint64_t now_ns) {
  if (!notice_shown_) return;
  if (!notice_seen_ns_) {
    notice_seen_ns_ = now_ns;
  } else if (now_ns - *notice_seen_ns_ >= kNoticeNanoseconds) {
    ShowStatus(stack_[level_].current);
  }
}

void StatusLine::Draw(std::string_view text) {
  unsigned bits = 0;
  int column = 0;
  for (char ch : text.substr(0, kStatusTextLimit)) {
    const auto c = static_cast<uint8_t>(ch);
    if (c == kToggleBit0) {
      bits ^= 1;
    } else if (c == kToggleBit1) {
      bits ^= 2;
    } else if (column < kScreenColumns) {
      screen_[kStatusRowStart + column++] = static_cast<uint16_t>(attributes_[bits] | c);
    }
  }
  for (; column < kScreenColumns; ++column) screen_[kStatusRowStart + column] = attributes_[bits];
}

void StatusLine::PushStatus(int first, int last) {
  if (level_ < kTopLevel) ++level_;
  SetStatus(first, last);
}

void StatusLine::PopStatus() {
  if (level_ > 0) --level_;
  ShowStatus(stack_[level_].current);
}

void StatusLine::SetStatus(int first, int last) {
  stack_[level_] = {static_cast<uint16_t>(first), static_cast<uint16_t>(last), static_cast<uint16_t>(first)};
  ShowStatus(first);
}

void StatusLine::NextStatus() {
  Entry& top = stack_[level_];
  ++top.current;
  if (top.current > top.last) top.current = top.first;
  ShowStatus(top.current);
}

}  // namespace pelkova
