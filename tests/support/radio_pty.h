#pragma once
// The simulated radio behind a pseudo-terminal, in real time, so that the
// real serial driver (and the real program) talk to it as to a radio on a
// serial port. With pacing every byte takes its 10 bit times on the line in
// both directions. A pseudo-terminal carries no line break; a pause in what
// the host sends stands for it, as the break always comes with 50 ms of
// silence on either side.

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <thread>

#include "tests/support/simulated_radio.h"

namespace pelkova::testing {

class RadioPty {
 public:
  struct Options {
    bool paced = false;
    uint32_t bit_rate = 10473;
    uint64_t break_gap_ns = 30'000'000;
    int stop_fd = -1;  // readable: stop serving (a signalfd, say)
    // Called once, as the radio hangs up: the radio is gone from then on
    // for whoever looks for it anew, while the host still takes in the
    // bytes it sent before (a link to the device removed here, say).
    std::function<void()> hanging_up;
  };

  RadioPty(SimulatedRadio& radio, Options options);
  ~RadioPty();
  RadioPty(const RadioPty&) = delete;
  RadioPty& operator=(const RadioPty&) = delete;

  // Creates the pseudo-terminal; empty on success, else the reason.
  std::string Open();
  // The device the host opens.
  const std::string& DevicePath() const { return device_path_; }

  // Serves in this thread until asked to stop or the radio hangs up; the
  // line is then closed, once the host has read what the radio sent before
  // (a host that does not read it loses it), and the host sees it hang up.
  void Serve();
  // Serve in a thread of its own, and end it.
  void Start();
  void Stop();

  uint64_t BytesFromHost() const { return bytes_in_; }
  uint64_t BytesToHost() const { return bytes_out_; }

 private:
  void CloseLine();
  // Until the host has read everything sent to it, or a stop request, or a
  // time-out for a host that does not read.
  void LetHostTakeTheRest(uint64_t last_write_ns);

  SimulatedRadio& radio_;
  Options options_;
  int master_ = -1;
  int slave_ = -1;  // held open, so the line stays up between the host's opens
  int stop_pipe_[2] = {-1, -1};
  std::string device_path_;
  std::thread thread_;
  std::atomic<uint64_t> bytes_in_{0};
  std::atomic<uint64_t> bytes_out_{0};
};

}  // namespace pelkova::testing
