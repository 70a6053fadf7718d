#pragma once
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <utility>

#include "core/forms/Form.h"
#include "runtime/values/Number.h"
#include "runtime/window/Thread.h"
#include "runtime/window/Window.h"
#include "runtime/window/WindowDef.h"
#include "runtime/window/WindowManager.h"

namespace trev {

// What the farm calculator forms add to the form kit: how results become text, their colours,
// the missing-input message and the calibration forms' manager.

// A stored result as the forms show it: its places written out, trailing zeros and a bare
// point dropped ("12.500000" -> "12.5", "8.000" -> "8").
std::string resultText(const Number& v, int places);

// The value in at most width characters: every digit when they fit, else as many decimals as
// fit, or exponent form ("1.2345e+22") when that keeps more significant digits or the whole
// part alone is too wide. Magnitude is never lost.
std::string fitText(const Number& v, std::size_t width);

// Font colours of the results.
struct Rgb {
  int r = 0, g = 0, b = 0;
  friend bool operator==(const Rgb&, const Rgb&) = default;
};
inline constexpr Rgb kBlue{0, 0, 255};
inline constexpr Rgb kGreen{0, 128, 0};
inline constexpr Rgb kRed{255, 0, 0};

// The message of a missing input, in the current language.
void tellEnterData();

// The controls a calibration form's manager needs.
struct CalibControls {
  int firstInput, calculate, exit;
};

// A calibration form: Calculate takes the measures and computes; afterwards, when given, runs
// before the window shows the values; a missing measure is told after that and the first
// input selected.
class CalibManager : public FormManager {
 public:
  CalibManager(Window& w, std::string procedure, const CalibControls& c, std::function<bool()> calculate,
               std::function<void()> afterwards = {});

 private:
  void calculate() override;

  int firstInput_;
  std::function<bool()> calculate_;
  std::function<void()> afterwards_;
};

}  // namespace trev

namespace trev {
// A colour as the window's font colour value (0xBBGGRR).
constexpr long fontColour(Rgb c) { return c.r | (c.g << 8) | (static_cast<long>(c.b) << 16); }
}  // namespace trev
