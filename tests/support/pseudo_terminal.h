#pragma once
// A pseudo-terminal whose far side a test drives by hand: the device path
// goes to the code under test, the test writes and reads the other end.

#include <cstdint>
#include <string>
#include <vector>

namespace pelkova::testing {

class PseudoTerminal {
 public:
  PseudoTerminal();
  ~PseudoTerminal();
  PseudoTerminal(const PseudoTerminal&) = delete;
  PseudoTerminal& operator=(const PseudoTerminal&) = delete;

  bool Ok() const { return master_ >= 0; }
  const std::string& DevicePath() const { return path_; }

  void Send(const std::vector<uint8_t>& bytes);
  // What the device side wrote, collected until nothing more comes for quiet_ms.
  std::vector<uint8_t> Receive(int quiet_ms = 50);
  // Closes this end: the device side sees the line hang up.
  void HangUp();
  // True when nobody holds the device side open.
  bool DeviceClosed() const;

 private:
  int master_ = -1;
  std::string path_;
};

}  // namespace pelkova::testing
