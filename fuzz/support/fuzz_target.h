#pragma once
// What every fuzz target shares: its entry function, which takes any bytes
// and returns 0; a check that ends the input as a finding; a reader that
// takes the input apart; and the scratch folder of the targets that read
// through the file layer.
//
// An entry runs in two harnesses: the libFuzzer program of its target, where
// a failed check aborts so that the fuzzer keeps the input, and the replay
// test of the ordinary build, which runs every corpus file through it.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>
#include <stdexcept>
#include <string_view>
#include <vector>

#include "messages/message_store.h"
#include "tests/support/temp_directory.h"

namespace pelkova::fuzz {

using FuzzEntry = int (*)(const uint8_t* data, size_t size);

struct FuzzTarget {
  std::string_view name;  // of its source file, its program and its corpus folder
  FuzzEntry entry;
};

// Every target of fuzz/targets/, as the build found them.
std::span<const FuzzTarget> FuzzTargets();

// A property of the code under test that the input broke.
class FuzzFinding : public std::logic_error {
 public:
  using std::logic_error::logic_error;
};

inline void Expect(bool holds, const char* what) {
  if (!holds) throw FuzzFinding(what);
}

// Takes the input from the front. Past its end every byte reads as 0 and
// every span is empty, so a short input is a valid input.
class FuzzInput {
 public:
  FuzzInput(const uint8_t* data, size_t size) : rest_(data, size) {}

  bool Empty() const { return rest_.empty(); }
  uint8_t Byte() {
    if (rest_.empty()) return 0;
    const uint8_t byte = rest_.front();
    rest_ = rest_.subspan(1);
    return byte;
  }
  // Up to count bytes.
  std::span<const uint8_t> Take(size_t count) {
    const std::span<const uint8_t> taken = rest_.first(std::min(count, rest_.size()));
    rest_ = rest_.subspan(taken.size());
    return taken;
  }
  // Up to the next line feed, which is taken but not returned.
  std::string_view Line() {
    size_t length = 0;
    while (length < rest_.size() && rest_[length] != '\n') ++length;
    const std::string_view line(reinterpret_cast<const char*>(rest_.data()), length);
    rest_ = rest_.subspan(std::min(length + 1, rest_.size()));
    return line;
  }
  std::span<const uint8_t> Rest() { return Take(rest_.size()); }

 private:
  std::span<const uint8_t> rest_;
};

// One folder for the whole run, removed at its end. Each input writes its
// files afresh, so nothing of an earlier input is read.
const testing::TempDirectory& ScratchDirectory();

// The message file the build compiled from texts/PELKOVA.HLP, loaded once;
// a target copies it where it needs a store of its own.
const MessageStore& ShippedMessages();

// The libFuzzer programs' entry: a finding is printed and aborts.
int RunForFuzzer(FuzzEntry entry, const uint8_t* data, size_t size);

}  // namespace pelkova::fuzz
