/*
 * Lends out the port of one simulated radio at a time and moves on to the next inside Open, the
 * one place where radios change. An open that finds the present radio stored into keeps its memory
 * and removes it, then the absent opens are counted down, then the next radio is plugged in. Open
 * and Finished hold mutex_ throughout.
 */
#include "tests/support/radio_succession.h"

#include <algorithm>
#include <cerrno>

namespace pelkova::testing {

RadioSuccession::Plugged::Plugged(const SuccessionRadio& from, SettableClock& clock)
    : radio(from.settings), port(radio, clock) {
  std::copy(from.memory.begin(), from.memory.end(), radio.Memory().begin());
  for (const Fault& fault : from.faults) radio.AddFault(fault);
}

RadioSuccession::RadioSuccession(std::string path, std::vector<SuccessionRadio> radios, int absent_opens)
    : path_(std::move(path)),
      coming_(radios.begin(), radios.end()),
      absent_opens_(absent_opens),
      absent_left_(absent_opens) {
  clock_.Advance(3'600'000'000'000ull);
}

// Needs a plugged radio: Open tests plugged_ first.
bool RadioSuccession::Done() const {
  // Every run opens the port anew: a radio stored into has seen its program run end.
  return !plugged_->radio.StoredBlocks().empty();
}

std::unique_ptr<SerialPort> RadioSuccession::Open(const std::string& path, int& error) {
  const std::lock_guard lock(mutex_);
  error = ENOENT;
  if (path != path_) return nullptr;
  if (plugged_ && Done()) {
    std::array<uint8_t, kRadioMemorySize> memory{};
    std::copy(plugged_->radio.Memory().begin(), plugged_->radio.Memory().end(), memory.begin());
    finished_.push_back(memory);
    plugged_.reset();
    // The open that takes the radio off counts as absent too: with absent_opens 2, this one and
    // the next fail and the third finds the new radio.
    absent_left_ = absent_opens_;
  }
  if (absent_left_ > 0) {
    --absent_left_;
    return nullptr;
  }
  if (!plugged_) {
    if (coming_.empty()) return nullptr;
    plugged_ = std::make_unique<Plugged>(coming_.front(), clock_);
    coming_.pop_front();
  }
  error = 0;
  return BorrowedPort(plugged_->port);
}

std::vector<std::array<uint8_t, kRadioMemorySize>> RadioSuccession::Finished() const {
  const std::lock_guard lock(mutex_);
  std::vector<std::array<uint8_t, kRadioMemorySize>> finished = finished_;
  if (plugged_) {
    std::array<uint8_t, kRadioMemorySize> memory{};
    std::copy(plugged_->radio.Memory().begin(), plugged_->radio.Memory().end(), memory.begin());
    finished.push_back(memory);
  }
  return finished;
}

}  // namespace pelkova::testing
