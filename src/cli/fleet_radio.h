#pragma once
// What a fleet worker does with the radio on its port: asks who is there,
// and runs the safe program run of a unit's image (the radio's memory kept
// first, the image stored, then read back). Behind this interface so that
// the workers know nothing of the link, and a test can stand in for it.

#include <cstdint>
#include <functional>
#include <string>

#include "link/radio_transfer.h"
#include "params/radio_image.h"

namespace pelkova {

class FleetRadio {
 public:
  enum class Presence {
    kNoPort,    // the device is not there (a USB cable unplugged) or cannot be opened
    kSilent,    // the port is there, nothing answers on it
    kAnswered,  // a radio gave its identification
  };

  struct Outcome {
    bool verified = false;
    std::string failure;  // why not, when not
    std::string backup;   // the file the radio's memory was kept in; empty when none was written
  };

  // The step of a program run and its percent, for the status line.
  using Progress = std::function<void(const std::string& step, int percent)>;

  virtual ~FleetRadio() = default;
  // why: for kNoPort, what the system said.
  virtual Presence Identify(RadioIdentification& identification, std::string& why) = 0;
  // image: stamped and with its checksum stored; unit names the backup.
  virtual Outcome Program(const std::string& unit, const RadioImage& image, const Progress& progress) = 0;
};

}  // namespace pelkova
