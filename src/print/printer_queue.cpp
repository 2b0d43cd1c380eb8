#include "print/printer_queue.h"

#include <algorithm>

namespace pelkova {
namespace {

// The longest string a caller could hand over in one piece; longer texts are
// queued in pieces of this size, so the room-making prints stay bounded.
constexpr size_t kLongestText = 255;

}  // namespace

void PrinterQueue::SetDevice(PrinterDevice* device) {
  if (device == device_) return;
  // The old device finishes what it has; the rest of the queue opens a job
  // on the new one with its first write.
  if (job_open_) EndJob();
  device_ = device;
}

void PrinterQueue::ResetPrinter() { Clear(); }

void PrinterQueue::StartPrinting() {
  Clear();
  if (device_ == nullptr) return;
  device_->StartJob();
  job_open_ = true;
}

void PrinterQueue::Clear() {
  if (!Empty() && device_ != nullptr) {
    device_->Dropped((head_ + kLastPosition + 1u - tail_) % (kLastPosition + 1u));
  }
  if (job_open_) EndJob();
  head_ = 0;
  tail_ = 0;
  printer_error_ = 0;
  idle_count_ = 0;
}

void PrinterQueue::EndJob() {
  device_->EndJob();
  job_open_ = false;
  job_wrote_ = false;
}

void PrinterQueue::PrintText(std::string_view text) {
  while (!text.empty()) {
    std::string_view piece = text.substr(0, std::min(text.size(), kLongestText));
    text.remove_prefix(piece.size());
    const size_t length = piece.size();
    size_t stored = 0;
    for (; stored < length && printer_error_ == 0; ++stored) {
      uint32_t next = head_ + 1u;
      // Made against the read position as it stands, also while the write
      // position is ahead of it.
      if (tail_ != 0 && length + next > tail_) {
        for (size_t i = 0; i < length; ++i) TakeNextChar();
      }
      if (next > kLastPosition) {
        for (int i = 0; i < kWrapPrintCount; ++i) TakeNextChar();
        next = 0;
      }
      buffer_[head_] = static_cast<uint8_t>(piece[stored]);
      head_ = static_cast<uint16_t>(next);
    }
    if (stored < length) {
      if (device_ != nullptr) device_->Dropped(length - stored + text.size());
      return;
    }
  }
}

void PrinterQueue::PrintNextChar() {
  TakeNextChar();
  if (!Empty() || device_ == nullptr) return;
  // Only the idle step calls this from outside, once the report has queued
  // all its text, so an empty queue here means the report has drained.
  if (job_open_ && job_wrote_) EndJob();
  device_->Drain();
}

void PrinterQueue::TakeNextChar() {
  if (Empty()) {
    if (idle_count_ < kIdleCountLimit) ++idle_count_;
    return;
  }
  idle_count_ = 0;
  const uint8_t byte = buffer_[tail_];
  if (device_ == nullptr) {
    printer_error_ = kPrinterNotOpen;
  } else {
    if (!job_open_) {
      device_->StartJob();
      job_open_ = true;
    }
    job_wrote_ = true;
    printer_error_ = device_->Write(byte);
  }
  tail_ = tail_ == kLastPosition ? 0 : static_cast<uint16_t>(tail_ + 1);
  if (tail_ == 0) TakeNextChar();
}

bool PrinterQueue::PrinterIdle() const {
  // The idle count alone can pass the threshold with a character still
  // queued: room-making prints on an empty queue count as idle turns.
  return idle_count_ > kIdleThreshold && Empty() && !(device_ != nullptr && device_->HasBacklog());
}

bool PrinterQueue::NeedsIdleSteps() const {
  if (device_ != nullptr && device_->HasBacklog()) return false;
  return !Empty() || idle_count_ <= kIdleThreshold;
}

WatchedDescriptor PrinterQueue::Watch() const { return device_ != nullptr ? device_->Watch() : WatchedDescriptor{}; }

}  // namespace pelkova
