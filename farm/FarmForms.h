#pragma once
#include <cstddef>
#include <string>
#include <string_view>
#include <utility>

#include "runtime/values/Number.h"
#include "runtime/window/WindowManager.h"

namespace trev {

// What the farm calculator forms share: how results become text and the missing-input message.

// A stored result as the forms show it: its places written out, trailing zeros and a bare
// point dropped ("12.500000" -> "12.5", "8.000" -> "8").
std::string resultText(const Number& v, int places);

// The value in at most width characters: every digit when they fit, else as many decimals as
// fit, or exponent form ("1.2345e+22") when that keeps more significant digits or the whole
// part alone is too wide. Magnitude is never lost.
std::string fitText(const Number& v, std::size_t width);

// The message of a zero (missing) input: Afrikaans for language 2, English otherwise.
std::string_view enterDataMessage(int language);

// Font colours of the results.
struct Rgb {
  int r = 0, g = 0, b = 0;
  friend bool operator==(const Rgb&, const Rgb&) = default;
};
inline constexpr Rgb kBlue{0, 0, 255};
inline constexpr Rgb kGreen{0, 128, 0};
inline constexpr Rgb kRed{255, 0, 0};

}  // namespace trev

namespace trev {
// A colour as the window's font colour value (0xBBGGRR).
constexpr long fontColour(Rgb c) { return c.r | (c.g << 8) | (static_cast<long>(c.b) << 16); }
}  // namespace trev
