#pragma once
// Several simulated radios on one port in turn, as a dealer plugs them in
// one after another: once a radio has been stored into and its run has
// ended (the port is opened again), it is taken off (the port is not there
// for a set number of opens), then the next radio, with its own
// identification and memory, is plugged in. What each radio held when it
// was taken off is kept for the test.

#include <array>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "platform/serial/serial_port.h"
#include "tests/support/simulated_radio.h"

namespace pelkova::testing {

struct SuccessionRadio {
  RadioSettings settings{};
  std::vector<uint8_t> memory{};  // from block 0; the rest as the settings make it
  std::vector<Fault> faults{};
};

class RadioSuccession final : public SerialPorts {
 public:
  // absent_opens: the opens that find no port after a radio is taken off,
  // and before the first one.
  RadioSuccession(std::string path, std::vector<SuccessionRadio> radios, int absent_opens);

  std::unique_ptr<SerialPort> Open(const std::string& path, int& error) override;

  // The memory of each radio taken off, in order; the radio left on the port last.
  std::vector<std::array<uint8_t, kRadioMemorySize>> Finished() const;
  const SettableClock& Clock() const { return clock_; }
  SettableClock& Clock() { return clock_; }

 private:
  struct Plugged {
    explicit Plugged(const SuccessionRadio& radio, SettableClock& clock);
    SimulatedRadio radio;
    SimulatedRadioPort port;
  };
  bool Done() const;

  std::string path_;
  std::deque<SuccessionRadio> coming_;
  int absent_opens_;
  int absent_left_;
  SettableClock clock_;
  std::unique_ptr<Plugged> plugged_;
  std::vector<std::array<uint8_t, kRadioMemorySize>> finished_;
  mutable std::mutex mutex_;
};

}  // namespace pelkova::testing
