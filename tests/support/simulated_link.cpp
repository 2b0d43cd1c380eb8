/*
 * Joins the serial driver to the simulated radio: its idle steps are counted and passed to the
 * test's hook, and its timed waits move simulated time on instead of sleeping.
 */
#include "tests/support/simulated_link.h"

namespace pelkova::testing {

SimulatedLink::SimulatedLink(RadioSettings settings, std::string radio_path, SerialOptions options)
    : radio(settings),
      ports(port, std::move(radio_path)),
      driver(ports, clock, kSimulatedPaths,
             {[this] {
                ++idle_steps;
                on_idle();
              },
              [this](const WaitRequest& request) {
                // A negative timeout gives no time to move the clock to, so the hook decides.
                if (request.timeout_ms < 0) {
                  on_key_wait();
                } else {
                  port.WaitReadable(static_cast<uint64_t>(request.timeout_ms) * 1'000'000ull);
                }
              }},
             std::move(options)) {
  // Some way into the day, so that tick counts are not small.
  clock.Advance(3'600'000'000'000ull);
  start_ns = clock.MonotonicNanoseconds();
}

}  // namespace pelkova::testing
