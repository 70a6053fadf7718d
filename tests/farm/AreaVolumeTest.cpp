/*
 * Tests the area and volume form's calculate. The fixture sets the measures, the figure
 * (RADIOVALUE2), the unit (RADIOVALUE) and the language on one shared form, then reads the trimmed
 * circumference, area and volume texts together with the outcome's missing flag and colour. The
 * form carries its values from one case to the next, so looping tests either set every input again
 * or call zeroInputs first. The cases pin worked numbers, the rule that results are cut to six
 * places, and what happens on missing, negative, impossible or too-wide input.
 */
#include "farm/AreaVolume.h"

#include <gtest/gtest.h>

namespace trev {
namespace {

struct AreaVolumeFixture : ::testing::Test {
  AreaVolumeForm f;
  std::string circ() const { return f.ACTIONMESSAGE.trimmed(); }
  std::string area() const { return f.ACTIONMESSAGE2.trimmed(); }
  std::string vol() const { return f.ACTIONMESSAGE3.trimmed(); }
  // Sets which figure to work out and runs calculate. The returned Outcome carries the missing
  // flag and the figure's colour.
  AreaVolumeForm::Outcome figure(BYTE fig) {
    f.RADIOVALUE2 = fig;
    return f.calculate();
  }
};

TEST_F(AreaVolumeFixture, RectangleInEveryUnitAndLanguage) {
  struct Case {
    BYTE unit;
    int language;
    const char* circ;
    const char* area;
  };
  // A 3 by 4 rectangle in each case: circumference 2 x (3 + 4) = 14 and area 12. Only the unit
  // words change with unit and language; language 3 gives the same millimetre texts as language 1.
  const Case cases[] = {
      {kMeters, 1, "14 meters", "12 sq meter (m2)"}, {kMeters, 2, "14 meters", "12 vk meter (m2)"},
      {kCentimeters, 1, "14 cm", "12 sq cm (cm2)"},  {kCentimeters, 2, "14 cm", "12 vk cm (cm2)"},
      {kMillimeters, 1, "14 mm", "12 sq mm (mm2)"},  {kMillimeters, 3, "14 mm", "12 sq mm (mm2)"},
  };
  for (const Case& c : cases) {
    // Set again on every pass because f is shared by the loop.
    f.RECLENGTH = 3;
    f.RECTWIDTH = 4;
    f.RADIOVALUE = c.unit;
    f.language = c.language;
    auto o = figure(kRectangle);
    EXPECT_FALSE(o.missing);
    EXPECT_EQ(o.colour, kBlue);
    EXPECT_EQ(circ(), c.circ);
    EXPECT_EQ(area(), c.area);
    EXPECT_EQ(vol(), "");
  }
}

TEST_F(AreaVolumeFixture, FiguresWorkedOut) {
  struct Case {
    BYTE fig;
    std::vector<std::pair<Dec<11, 6> AreaVolumeForm::*, const char*>> in;
    const char* circ;
    const char* area;
    const char* vol;
    Rgb colour;
  };
  using F = AreaVolumeForm;
  // Worked numbers: a 3-4-5 triangle has perimeter 12 and area 6. Sides 3, 4, 3, 4 with diagonal 5
  // make two such triangles, so 14 and 12. A radius of 1 gives 2π and π cut to six places. A ball
  // gives 4π and 4π/3, with trailing zeros dropped. A cylinder of radius 1 and height 2 gives area
  // 2π + 4π = 6π and volume 2π.
  const Case cases[] = {
      {kTriangle,
       {{&F::TRISIDE1, "3"}, {&F::TRISIDE2, "4"}, {&F::TRISIDE3, "5"}},
       "12 meters",
       "6 sq meter (m2)",
       "",
       kGreen},
      {kQuadrilateral,
       {{&F::TRISIDE1, "3"}, {&F::TRISIDE2, "4"}, {&F::TRISIDE3, "3"}, {&F::TRISIDE4, "4"}, {&F::TRIDIAGONAL, "5"}},
       "14 meters",
       "12 sq meter (m2)",
       "",
       kGreen},
      // a 500 m square: the second triangle alone is 125000 m2, wider than the sides' work values
      {kQuadrilateral,
       {{&F::TRISIDE1, "500"},
        {&F::TRISIDE2, "500"},
        {&F::TRISIDE3, "500"},
        {&F::TRISIDE4, "500"},
        {&F::TRIDIAGONAL, "707.106781"}},
       "2000 meters",
       "249999.999146 sq meter (m2)",
       "",
       kGreen},
      {kCircle, {{&F::CIRCRADIUS, "1"}}, "6.283185 meters", "3.141592 sq meter (m2)", "", kRed},
      {kBall, {{&F::CIRCRADIUS, "1"}}, "", "12.56637 sq meter (m2)", "4.18879 m cubed (m3)", kRed},
      {kCylinder,
       {{&F::CIRCRADIUS, "1"}, {&F::CIRCHEIGHT, "2"}},
       "12.56637 meters",
       "18.849555 sq meter (m2)",
       "6.283185 m cubed (m3)",
       kRed},
  };
  for (const Case& c : cases) {
    // Clears the previous case's measures so only the fields listed in c.in are non-zero.
    f.zeroInputs();
    // Writes through the member pointer from parsed text, so a value such as 707.106781 arrives
    // exact.
    for (auto& [field, text] : c.in) f.*field = Number::parse(text);
    auto o = figure(c.fig);
    EXPECT_FALSE(o.missing);
    // Colour goes by family: blue for the rectangle, green for triangle and quadrilateral, red for
    // the circle, ball and cylinder.
    EXPECT_EQ(o.colour, c.colour) << int(c.fig);
    EXPECT_EQ(circ(), c.circ) << int(c.fig);
    EXPECT_EQ(area(), c.area) << int(c.fig);
    EXPECT_EQ(vol(), c.vol) << int(c.fig);
  }
}

// For a 1 x 2 x 3 bar: edges 4 x (1 + 2 + 3) = 24, faces 2 x (2 + 6 + 3) = 22, volume 6.
TEST_F(AreaVolumeFixture, BarCountsAllEdgesAndFaces) {
  f.RECLENGTH = 1;
  f.RECTWIDTH = 2;
  f.RECTHEIGHT = 3;
  figure(kBar);
  EXPECT_EQ(circ(), "24 meters");
  EXPECT_EQ(area(), "22 sq meter (m2)");
  EXPECT_EQ(vol(), "6 m cubed (m3)");
}

TEST_F(AreaVolumeFixture, ResultsAreCutToSixPlaces) {
  f.CIRCRADIUS = Number::parse("0.000001");
  figure(kCircle);
  EXPECT_EQ(circ(), "0.000006 meters");  // 0.00000628... cut, not rounded
  EXPECT_EQ(area(), "0 sq meter (m2)");
}

// Each case leaves a needed measure at zero. ACTIONMESSAGE is preset to "old" so the empty
// circumference proves a missing input clears the earlier text rather than keeping it.
TEST_F(AreaVolumeFixture, MissingInputComputesNothing) {
  struct Case {
    BYTE fig;
    std::vector<Dec<11, 6> AreaVolumeForm::*> set;
  };
  using F = AreaVolumeForm;
  const Case cases[] = {
      {kCylinder, {&F::CIRCRADIUS}},
      {kCylinder, {&F::CIRCHEIGHT}},
      {kTriangle, {&F::TRISIDE1, &F::TRISIDE2}},
      {kQuadrilateral, {&F::TRISIDE1, &F::TRISIDE2, &F::TRISIDE3, &F::TRISIDE4}},
      {kBall, {&F::CIRCHEIGHT}},
  };
  for (const Case& c : cases) {
    f.zeroInputs();
    f.ACTIONMESSAGE = "old";
    for (auto field : c.set) f.*field = 2;
    EXPECT_TRUE(figure(c.fig).missing) << int(c.fig);
    EXPECT_EQ(circ(), "");
  }
  // A bar needs width and height too, so length alone is missing input.
  f.zeroInputs();
  f.RECLENGTH = 3;
  EXPECT_TRUE(figure(kBar).missing);
}

// Negative measures are not treated as missing: -3 x 4 gives an area of -12.
TEST_F(AreaVolumeFixture, NegativeMeasuresPass) {
  f.RECLENGTH = -3;
  f.RECTWIDTH = 4;
  EXPECT_FALSE(figure(kRectangle).missing);
  EXPECT_EQ(area(), "-12 sq meter (m2)");
}

// The sides 1, 2 and 10 break the triangle inequality. The perimeter 13 is still shown, but the
// area stays blank.
TEST_F(AreaVolumeFixture, SidesThatFormNoTriangleLeaveTheAreaBlank) {
  f.TRISIDE1 = 1;
  f.TRISIDE2 = 2;
  f.TRISIDE3 = 10;
  figure(kTriangle);
  EXPECT_EQ(circ(), "13 meters");
  EXPECT_EQ(area(), "");
}

TEST_F(AreaVolumeFixture, ResultTooWideForItsWorkValueStaysBlank) {
  f.RECLENGTH = Number::parse("999999999");
  f.RECTWIDTH = Number::parse("9999999999");
  figure(kRectangle);
  EXPECT_EQ(area(), "");                    // 10^19 does not fit 17 digits with 6 places
  // The circumference is 2 x (999999999 + 9999999999) = 21999999996.
  EXPECT_EQ(circ(), "21999999996 meters");  // but the circumference does
}

// After a valid centimetre run, unit 0 matches no unit text, so the centimetre texts from the
// first run remain.
TEST_F(AreaVolumeFixture, UnitOutsideItsRangeKeepsTheLastTexts) {
  f.RECLENGTH = 3;
  f.RECTWIDTH = 4;
  f.RADIOVALUE = kCentimeters;
  figure(kRectangle);
  f.RADIOVALUE = 0;
  figure(kRectangle);
  EXPECT_EQ(area(), "12 sq cm (cm2)");
}

TEST_F(AreaVolumeFixture, ZeroInputsClearsAllEleven) {
  using F = AreaVolumeForm;
  // Every measure is set to 1 first, so a zero afterwards can only come from zeroInputs.
  f.RECLENGTH = 1;
  f.RECTWIDTH = 1;
  f.RECTHEIGHT = 1;
  for (auto m : {&F::TRISIDE1, &F::TRISIDE2, &F::TRISIDE3, &F::TRISIDE4, &F::TRIDIAGONAL, &F::TRIHEIGHT, &F::CIRCRADIUS,
                 &F::CIRCHEIGHT})
    f.*m = 1;
  f.zeroInputs();
  EXPECT_TRUE(f.RECLENGTH.isZero() && f.RECTWIDTH.isZero() && f.RECTHEIGHT.isZero());
  for (auto m : {&F::TRISIDE1, &F::TRISIDE2, &F::TRISIDE3, &F::TRISIDE4, &F::TRIDIAGONAL, &F::TRIHEIGHT, &F::CIRCRADIUS,
                 &F::CIRCHEIGHT})
    EXPECT_TRUE((f.*m).isZero());
}

}  // namespace
}  // namespace trev
