/*
 * Computes the area and volume form's results. calculate first blanks the three outputs and picks
 * the unit texts by unit and language. It then returns missing if any measure the figure needs is
 * zero. Otherwise each formula goes to show, which stores it in a Dec<17, 6> work value and writes
 * it with its unit text. On ValueError, show leaves that output blank. Triangle and quadrilateral
 * areas go through heron, which keeps its half-perimeter in the form's work fields.
 */
#include "farm/AreaVolume.h"

#include <functional>
#include <string>

#include "farm/FarmForms.h"
#include "runtime/values/Maths.h"

namespace trev {

namespace {

struct UnitTexts {
  const char* length;
  const char* areaEnglish;
  const char* areaAfrikaans;
  const char* volumeEnglish;
  const char* volumeAfrikaans;
};

// Rows follow the unit values: row RADIOVALUE − 1, so meters (1) is the first row.
constexpr UnitTexts kUnitTexts[] = {
    {" meters", " sq meter (m2)", " vk meter (m2)", " m cubed (m3)", " m kubiek (m3)"},
    {" cm", " sq cm (cm2)", " vk cm (cm2)", " cm cubed (cm3)", " cm kubiek (cm3)"},
    {" mm", " sq mm (mm2)", " vk mm (mm2)", " mm cubed (mm3)", " mm kubiek (mm3)"},
};

// Parsed from kPiText once, on first use.
const Number& pi() {
  static const Number v = Number::parse(kPiText);
  return v;
}

// The root of Heron's product for sides a, b, c; s is the half-perimeter's work value.
double heron(const Number& a, const Number& b, const Number& c, Dec<11, 6>& s) {
  // s is stored into its Dec<11, 6> before the product, so the product uses the value as s holds
  // it. For example, sides 3, 4, 5 give s = 6, product 6 × 3 × 2 × 1 = 36 and root 6.
  s = (a + b + c) / 2;
  Number product = (Number(s) - a) * s * (Number(s) - b) * (Number(s) - c);
  // For example, sides 1, 1, 3 give s = 2.5 and product 2.5 × 1.5 × 1.5 × (−0.5), which is
  // negative.
  return SQRT(product.toDouble());  // ValueError when the sides form no triangle
}

// Stores a result and writes it with its unit text; one that cannot be had leaves the output blank.
template <std::size_t N>
void show(FString<N>& out, Dec<17, 6>& work, const FString<20>& unit, const std::function<Number()>& compute) {
  try {
    work = compute();
    out = resultText(work, 6) + std::string(unit.view());
  } catch (const ValueError&) {
    out = "";
  }
}

}  // namespace

AreaVolumeForm::Outcome AreaVolumeForm::calculate() {
  ACTIONMESSAGE = "";
  ACTIONMESSAGE2 = "";
  ACTIONMESSAGE3 = "";
  // Any other unit value keeps the unit texts from the previous calculation.
  if (RADIOVALUE >= 1 && RADIOVALUE <= 3) {
    const UnitTexts& t = kUnitTexts[RADIOVALUE - 1];
    bool afrikaans = language == 2;
    lengthText = t.length;
    areaText = afrikaans ? t.areaAfrikaans : t.areaEnglish;
    volumeText = afrikaans ? t.volumeAfrikaans : t.volumeEnglish;
  }

  const Number l = RECLENGTH, w = RECTWIDTH, h = RECTHEIGHT;
  const Number s1 = TRISIDE1, s2 = TRISIDE2, s3 = TRISIDE3, s4 = TRISIDE4, d = TRIDIAGONAL;
  const Number r = CIRCRADIUS, ch = CIRCHEIGHT;
  // Zero counts as not entered; a negative measure passes.
  auto allSet = [](std::initializer_list<Number> vs) {
    for (const Number& v : vs)
      if (v.isZero()) return false;
    return true;
  };
  auto circ = [&](auto f) { show(ACTIONMESSAGE, circumference, lengthText, f); };
  auto ar = [&](auto f) { show(ACTIONMESSAGE2, area, areaText, f); };
  auto vol = [&](auto f) { show(ACTIONMESSAGE3, volume, volumeText, f); };

  Outcome o;
  switch (RADIOVALUE2) {
    case kRectangle:
      // Returns before anything is computed, so the outputs stay blank and the colour stays
      // default.
      if (!allSet({l, w})) return {true, {}};
      o.colour = kBlue;
      circ([&] { return l * 2 + w * 2; });
      ar([&] { return l * w; });
      break;
    case kBar:
      if (!allSet({l, w, h})) return {true, {}};
      o.colour = kBlue;
      // For example, a 2 × 3 × 4 bar gives edges (4 + 6) × 2 + 16 = 36, area 12 + 16 + 24 = 52 and
      // volume 24.
      circ([&] { return (l * 2 + w * 2) * 2 + h * 4; });  // all twelve edges
      ar([&] { return l * w * 2 + l * h * 2 + w * h * 2; });
      vol([&] { return l * w * h; });
      break;
    case kQuadrilateral:
      if (!allSet({s1, s2, s3, s4, d})) return {true, {}};
      o.colour = kGreen;
      circ([&] { return s1 + s2 + s3 + s4; });
      ar([&] {
        // The quadrilateral is split along diagonal d into triangles (s3, s4, d) and (s1, s2, d);
        // if either fails, the whole area is blank. For example, sides 3, 4, 3, 4 with diagonal 5
        // give 6 + 6 = 12.
        secondTriangle = Dec<17, 6>::fromDouble(heron(s3, s4, d, halfPerimeter2));
        return Number::fromDouble(secondTriangle.toDouble() + heron(s1, s2, d, halfPerimeter1));
      });
      break;
    case kTriangle:
      if (!allSet({s1, s2, s3})) return {true, {}};
      o.colour = kGreen;
      circ([&] { return s1 + s2 + s3; });
      ar([&] { return Number::fromDouble(heron(s1, s2, s3, halfPerimeter1)); });
      break;
    case kCircle:
      if (!allSet({r})) return {true, {}};
      o.colour = kRed;
      circ([&] { return pi() * r * 2; });
      ar([&] { return r * r * pi(); });
      break;
    case kBall:
      if (!allSet({r})) return {true, {}};
      o.colour = kRed;
      ar([&] { return r * r * 4 * pi(); });
      vol([&] { return Number(4) / 3 * pi() * (r * r * r); });
      break;
    case kCylinder:
      if (!allSet({r, ch})) return {true, {}};
      o.colour = kRed;
      circ([&] { return pi() * r * 4; });  // both rims
      ar([&] { return r * r * 2 * pi() + r * 2 * pi() * ch; });
      vol([&] { return r * r * pi() * ch; });
      break;
    // Any other figure returns an outcome that is not missing, with all outputs blank.
    default: break;
  }
  return o;
}

// TRIHEIGHT is zeroed with the rest, although calculate does not read it.
void AreaVolumeForm::zeroInputs() {
  RECLENGTH = 0;
  RECTWIDTH = 0;
  RECTHEIGHT = 0;
  TRISIDE1 = 0;
  TRISIDE2 = 0;
  TRISIDE3 = 0;
  TRISIDE4 = 0;
  TRIDIAGONAL = 0;
  TRIHEIGHT = 0;
  CIRCRADIUS = 0;
  CIRCHEIGHT = 0;
}

}  // namespace trev
