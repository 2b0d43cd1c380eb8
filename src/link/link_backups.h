#pragma once
// What the link keeps of a radio before anything in it can be lost: the
// image every read brings in, and the radio's memory before every program
// run. Where and how the copies are written is the program's business above
// the link; the link only says when and what.

#include <cstdint>
#include <functional>
#include <span>
#include <string>

#include "params/radio_image.h"

namespace pelkova {

enum class BackupKind { kRead, kBeforeProgram };

struct LinkBackups {
  enum class State {
    kOff,  // no backups, and no read of the radio before a program run
    kOn,
    kNoFolder,  // on, but nothing names a folder for them: no run starts
  };
  State state = State::kOff;
  std::string folder{};
  // Makes the folder ready. 0, or the system's reason (errno) it cannot be written.
  std::function<int()> prepare{};
  // An image exactly as it came from the radio. 0 and the backup's path, or errno.
  std::function<int(BackupKind, const RadioImage&, std::string& path)> save_image{};
  // The raw memory of a radio that holds no image, before a program run.
  std::function<int(std::span<const uint8_t>, std::string& path)> save_memory{};
};

}  // namespace pelkova
