#pragma once
// A fleet worker's radio on a serial port, through the link the full-screen
// program uses: a serial driver and a radio transfer of its own, so that no
// link state is shared between ports. The program run keeps the radio's
// image in the backups folder first, named after the unit, then stores the
// unit's image and reads it back.

#include <string>

#include "cli/fleet_radio.h"
#include "cli/fleet_run.h"
#include "link/access_pattern.h"
#include "link/radio_transfer.h"
#include "link/serial_driver.h"
#include "messages/message_store.h"
#include "platform/files/dos_files.h"

namespace pelkova {

struct FleetLinkSettings {
  std::string device;  // a path, a by-id name or a short name, as a COM setting takes it
  AccessPattern access{};
  std::string backups_folder;  // empty: backups are off
  SerialOptions serial{};
};

class FleetLink final : public FleetRadio {
 public:
  FleetLink(SerialPorts& ports, const Clock& clock, const DosFiles& files, const MessageStore& messages,
            const FleetStop& stop, FleetLinkSettings settings);

  Presence Identify(RadioIdentification& identification, std::string& why) override;
  Outcome Program(const std::string& unit, const RadioImage& image, const Progress& progress) override;

 private:
  std::string FailureText() const;
  // The radio's image as it came, or an empty name with the reason.
  std::string KeepBackup(const std::string& unit, const RadioImage& held, std::string& why) const;

  const Clock& clock_;
  const DosFiles& files_;
  const MessageStore& messages_;
  FleetLinkSettings settings_;
  SerialDriver driver_;
  RadioTransfer transfer_;
};

}  // namespace pelkova
