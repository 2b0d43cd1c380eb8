/*
 * Picks the control mode from an argument's first ten characters, ignoring case.
 */
#include "shell/control_option.h"

#include <algorithm>
#include <string>

#include "platform/files/dos_path.h"

namespace pelkova {

ControlMode ParseControlOption(std::string_view argument) {
  std::string head(argument.substr(0, 10));
  std::ranges::transform(head, head.begin(), DosUpper);
  // "/CONTROL=" alone has 9 characters and stops here, so head[9] exists below.
  if (head.substr(0, 9) != "/CONTROL=" || head.size() < 10) return ControlMode::kC;
  return head[9] == 'E' ? ControlMode::kE : ControlMode::kC;
}

}  // namespace pelkova
