#pragma once
// The windows the program creates once at startup and reuses.

#include <array>

#include "windows/window.h"

namespace pelkova {

struct ProgramWindows {
  Window* message_box = nullptr;
  std::array<Window*, 6> pages{};
  Window* channel_table = nullptr;
  Window* config = nullptr;
  Window* file_name = nullptr;
  Window* file_list = nullptr;
  Window* delete_confirm = nullptr;
};

}  // namespace pelkova
