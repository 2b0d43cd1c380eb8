/*
 * Lists the places for the message file and the configuration, and takes the first file in each
 * list that loads.
 */
#include "shell/program_files.h"

#include "shell/configuration.h"
#include "shell/program_path.h"

namespace pelkova {

std::vector<std::string> MessageFilePlaces(std::string_view program_path) {
  return PlacesBesideProgram(program_path, kMessageFileName);
}

std::vector<std::string> ConfigFilePlaces(std::string_view program_path) {
  // The list always starts with .\PELKOVA.CFG, even when nothing beside the program is searched.
  std::vector<std::string> places = {".\\" + std::string(kConfigFileName)};
  for (std::string& path : PlacesBesideProgram(program_path, kConfigFileName)) places.push_back(std::move(path));
  return places;
}

bool LoadProgramMessages(MessageStore& messages, std::string_view program_path) {
  for (const std::string& path : MessageFilePlaces(program_path)) {
    // Any result but kLoaded moves on, so an unreadable file gives way to the next place just as a
    // missing one does.
    if (messages.LoadMessageFile(path, MessageStore::kCapacity) == MessageStore::kLoaded) return true;
  }
  return false;
}

bool ReadProgramConfig(const DosFiles& files, std::string_view program_path, ConfigRecord& record) {
  for (const std::string& path : ConfigFilePlaces(program_path)) {
    if (ReadConfigFile(files, path, record) == kDosOk) return true;
  }
  record.fill(0);
  return false;
}

}  // namespace pelkova
