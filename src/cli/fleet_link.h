#pragma once
// A fleet worker's radio on a serial port, through the link the full-screen
// program uses: a serial driver of its own, so that no link state is shared
// between ports, and the safe program run (the radio's memory kept in the
// backups folder under the unit's name, only the blocks that differ
// stored, every block stored read back).

#include <string>

#include "cli/fleet_radio.h"
#include "cli/fleet_run.h"
#include "link/access_pattern.h"
#include "link/serial_driver.h"
#include "messages/message_store.h"
#include "platform/files/backups_folder.h"
#include "platform/files/file_calls.h"

namespace pelkova {

struct FleetLinkSettings {
  std::string device;  // a path, a by-id name or a short name, as a COM setting takes it
  AccessSetting access{};
  BackupsFolder backups{};
  SerialOptions serial{};
  const FileCalls* backup_calls = &SystemFileCalls();  // what the backups are written through
};

class FleetLink final : public FleetRadio {
 public:
  FleetLink(SerialPorts& ports, const Clock& clock, const MessageStore& messages, const FleetStop& stop,
            FleetLinkSettings settings);

  Presence Identify(RadioIdentification& identification, std::string& why) override;
  Outcome Program(const std::string& unit, const RadioImage& image, const Progress& progress) override;

 private:
  const Clock& clock_;
  const MessageStore& messages_;
  const FleetStop& stop_;
  FleetLinkSettings settings_;
  bool programming_ = false;  // an identification is never abandoned, only a program run
  SerialDriver driver_;
};

}  // namespace pelkova
