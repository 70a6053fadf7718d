#include "runtime/report/ReportFont.h"

#include <strings.h>
#include <cmath>

namespace trev {
namespace {

constexpr double kMilsPerPoint = 1000.0 / 72.0;

bool named(std::string_view family, const char* const* names) {
  for (; *names; ++names)
    if (family.size() == std::string_view(*names).size() && strncasecmp(family.data(), *names, family.size()) == 0)
      return true;
  return false;
}

}  // namespace

FontMeasures fontMeasures(std::string_view family) {
  static const char* const serif[] = {"Times New Roman", "Times", "Liberation Serif", "Tinos", nullptr};
  static const char* const mono[] = {"Courier New", "Courier", "Liberation Mono", "Cousine", nullptr};
  // From the fonts' own tables: ascender / units per em, and the digits' advance.
  if (named(family, serif)) return {0.891, 0.5};
  if (named(family, mono)) return {0.833, 0.6};
  return {0.905, 0.556};  // Arial and its equals, and the fallback for any other family
}

int baselineOffset(std::string_view family, double points) {
  return int(std::lround(fontMeasures(family).ascent * points * kMilsPerPoint));
}

int pictureWidth(std::string_view family, double points, int characters) {
  return int(std::lround(fontMeasures(family).digitWidth * points * kMilsPerPoint * characters));
}

}  // namespace trev
