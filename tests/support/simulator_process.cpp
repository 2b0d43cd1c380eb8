/*
 * Runs the simulator as a child process whose files have fixed names in one temporary folder.
 * Start passes those names on the command line and takes the device and access pattern from the
 * first two output lines. SavedMemory and StoredBlocks read the files back, so Stop has to come
 * before them.
 */
#include "tests/support/simulator_process.h"

#include <csignal>
#include <fstream>

#include "tests/support/radio_announcement.h"

namespace pelkova::testing {

std::string SimulatorProcess::Start(const std::string& simulator, const std::string& access,
                                    const std::vector<uint8_t>& memory, const std::vector<std::string>& options) {
  std::vector<std::string> command = {
      simulator, "--access", access, "--save", files_.Join("saved.bin"), "--stores", files_.Join("stores.txt")};
  if (!memory.empty()) {
    files_.WriteFile("memory.bin", memory);
    command.insert(command.end(), {"--memory", files_.Join("memory.bin")});
  }
  // The caller's options come last, so a repeated --access here wins over the one above.
  command.insert(command.end(), options.begin(), options.end());
  process_.emplace(command);
  if (!process_->Started()) return process_->Error();
  const std::optional<std::string> device_line = process_->ReadLine();
  const std::optional<std::string> access_line = process_->ReadLine();
  if (!device_line || !access_line) return "the simulator announced no settings";
  const std::optional<std::string> device = SettingValue(*device_line, kDeviceSetting);
  const std::optional<std::string> announced = SettingValue(*access_line, kAccessSetting);
  if (!device || !device->starts_with("/dev/")) return "no device in: " + *device_line;
  if (!announced) return "no access pattern in: " + *access_line;
  // Set once both lines have parsed; a failed Start leaves both members as they were.
  device_ = *device;
  access_ = *announced;
  return {};
}

// Needs an earlier Start, which fills process_.
std::optional<int> SimulatorProcess::Stop() { return process_->Stop(SIGTERM); }

std::vector<uint8_t> SimulatorProcess::SavedMemory() const { return files_.ReadFile("saved.bin"); }

// A missing file gives an empty list here, while SavedMemory throws.
std::vector<int> SimulatorProcess::StoredBlocks() const {
  std::ifstream in(files_.Join("stores.txt"));
  std::vector<int> blocks;
  for (int block = 0; in >> block;) blocks.push_back(block);
  return blocks;
}

}  // namespace pelkova::testing
