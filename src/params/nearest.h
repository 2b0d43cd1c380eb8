#pragma once
// Every scaled conversion of a field value ends here: the nearest integer,
// halves away from zero.

#include <cmath>
#include <cstdint>

namespace pelkova {

inline int64_t Nearest(double x) {
  // Saturates instead of converting a value no integer can hold.
  constexpr double kLimit = 9.0e18;
  if (std::isnan(x)) return 0;
  if (x >= kLimit) return static_cast<int64_t>(kLimit);
  if (x <= -kLimit) return -static_cast<int64_t>(kLimit);
  return static_cast<int64_t>(std::round(x));
}

}  // namespace pelkova
