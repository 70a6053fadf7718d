#pragma once
#include <stdexcept>

namespace trev {

// A value that cannot be made: bad text, NaN or infinity, a picture that cannot be read.
struct ValueError : std::runtime_error {
  using runtime_error::runtime_error;
};
struct DivideByZero : ValueError {
  using ValueError::ValueError;
};
// A store into a decimal (or a checked integer) that does not fit; never wrapped or cut at the front.
struct DecimalOverflow : ValueError {
  using ValueError::ValueError;
};

}  // namespace trev
