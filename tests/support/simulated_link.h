#pragma once
// The serial driver wired to the simulated radio on an in-process line, with
// the program's wait replaced by the passing of simulated time.

#include <functional>
#include <string>

#include "link/serial_driver.h"
#include "tests/support/simulated_radio.h"

namespace pelkova::testing {

inline const SerialDevicePaths kSimulatedPaths{"/sim/com1", "/sim/com2", "/sim/com3", "/sim/com4"};

struct SimulatedLink {
  explicit SimulatedLink(RadioSettings settings = {}, std::string radio_path = kSimulatedPaths[0],
                         SerialOptions options = {});

  uint64_t Elapsed() const { return clock.MonotonicNanoseconds() - start_ns; }

  SettableClock clock;
  SimulatedRadio radio;
  SimulatedRadioPort port{radio, clock};
  SimulatedSerialPorts ports;
  int idle_steps = 0;
  std::function<void()> on_idle = [] {};
  // Runs when the program waits without a limit of the link's own: for a key.
  std::function<void()> on_key_wait = [] {};
  SerialDriver driver;
  uint64_t start_ns;
};

}  // namespace pelkova::testing
