#pragma once
// The radio simulator as a process of its own on a pseudo-terminal, for
// tests of the real program: its memory at the start, at its end and the
// blocks it stored are kept in a folder of its own, and the two settings it
// announces are taken in.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/child_process.h"
#include "tests/support/temp_directory.h"

namespace pelkova::testing {

class SimulatorProcess {
 public:
  // memory empty: the radio starts as the simulator starts by itself.
  // Empty when it runs and announced itself, else what went wrong.
  std::string Start(const std::string& simulator, const std::string& access, const std::vector<uint8_t>& memory,
                    const std::vector<std::string>& options);
  // The exit status of the simulator, which then writes its memory out.
  std::optional<int> Stop();

  const std::string& Device() const { return device_; }
  const std::string& Access() const { return access_; }
  // After Stop: the memory at its end, and the blocks it stored in order.
  std::vector<uint8_t> SavedMemory() const;
  std::vector<int> StoredBlocks() const;
  // For files that belong with the radio (a trace, say).
  const TempDirectory& Files() const { return files_; }

 private:
  TempDirectory files_;
  std::optional<ChildProcess> process_;
  std::string device_;
  std::string access_;
};

}  // namespace pelkova::testing
