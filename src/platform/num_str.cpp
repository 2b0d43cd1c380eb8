/*
 * Pads a number's decimal digits with blanks on the left, capping the width at 255 first.
 */
#include "platform/num_str.h"

#include <algorithm>

namespace pelkova {

std::string NumStr(uint16_t value, int width) {
  std::string digits = std::to_string(value);
  const int padded = std::min(width, static_cast<int>(kShortStringMax));
  if (padded > static_cast<int>(digits.size())) digits.insert(0, padded - digits.size(), ' ');
  return digits;
}

}  // namespace pelkova
