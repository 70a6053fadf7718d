#pragma once
// The few font measures the engine needs to place text without a font library: where the
// baseline lies below a control's top, and how wide a picture's characters are. The figures
// are those of the fonts the pages are drawn with (Liberation Sans, Serif and Mono, whose
// advance widths match Arial, Times New Roman and Courier New).
#include <string_view>

namespace trev {

struct FontMeasures {
  double ascent;      // of the em: baseline below the top of the line
  double digitWidth;  // of the em: the advance of a digit (the same for every digit)
};

FontMeasures fontMeasures(std::string_view family);

// In thousandths of an inch for a font of the given points.
int baselineOffset(std::string_view family, double points);
int pictureWidth(std::string_view family, double points, int characters);

}  // namespace trev
