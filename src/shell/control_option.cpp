#include "shell/control_option.h"

#include <string>

namespace pelkova {

ControlMode ParseControlOption(std::string_view argument) {
  std::string head(argument.substr(0, 10));
  for (char& c : head) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  if (head.substr(0, 9) != "/CONTROL=" || head.size() < 10) return ControlMode::kC;
  return head[9] == 'E' ? ControlMode::kE : ControlMode::kC;
}

}  // namespace pelkova
