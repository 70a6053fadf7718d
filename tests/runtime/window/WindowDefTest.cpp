/*
 * Checks how WindowDef numbers the controls it is given and how equates are derived and looked up.
 * Body controls count up from 1 in the order they are added. The menu bar, menus, items, toolbar
 * and tool buttons count down from -1. A second test checks that a control placed where its
 * container is not allowed, or an end() with nothing open, throws std::logic_error.
 */
#include <gtest/gtest.h>

#include "runtime/values/Decimal.h"
#include "runtime/window/WindowDef.h"

namespace trev {
namespace {

TEST(WindowDef, NumbersAndEquatesFollowTheRules) {
  Dec<13, 2> PERIODS;
  SHORT RADIOVALUE = 12;
  WindowDef w("Loans");
  w.menubar();
  w.menu("&File");
  w.item("E&xit");
  w.item();  // separator
  w.end();
  w.end();
  w.prompt("Periods:");
  w.entry("PERIODS", PERIODS, "@N4B");
  w.option("Frequency", "RADIOVALUE", RADIOVALUE);
  w.radio("Yearly", 1);
  w.radio("Monthly", 12);
  w.radio("Third");  // no value: its position
  w.end();
  // Calculate is body control 7: the prompt is 1, the entry 2, the option 3 and its radios 4 to 6.
  w.button("Calculate").equate("?OK");
  // A second string on the same name PERIODS is looked up as ?PERIODS:2, so the entry keeps plain
  // ?PERIODS.
  w.string("PERIODS", PERIODS, "@N7.2B");
  // Clear is given no equate and is found below as ?BUTTON2, the second button of the window.
  w.button("Clear");
  // The prefixed lower-case name is found as ?LOC:PERIODS. The last case also finds the entry
  // through ?periods, so lookups do not depend on case.
  w.string("loc:periods", PERIODS, "@N7.2B");
  w.toolbar();
  w.toolButton("Top");
  w.end();

  struct Case {
    const char* equate;
    int number;
    ControlKind kind;
  };
  const Case cases[] = {
      {"?PERIODS", 2, ControlKind::Entry},  {"?RADIOVALUE", 3, ControlKind::Option},
      {"?OK", 7, ControlKind::Button},      {"?PERIODS:2", 8, ControlKind::String},
      {"?BUTTON2", 9, ControlKind::Button}, {"?LOC:PERIODS", 10, ControlKind::String},
      {"?periods", 2, ControlKind::Entry},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.equate);
    ASSERT_NE(w.find(c.equate), nullptr);
    EXPECT_EQ(w.find(c.equate)->number, c.number);
    EXPECT_EQ(w.find(c.equate)->kind, c.kind);
  }
  EXPECT_EQ(w.number("?NOSUCH"), 0);
  // the menu side counts down: bar -1, menu -2, items -3 -4, toolbar -5, its button -6
  EXPECT_EQ(w.find(-1)->kind, ControlKind::MenuBar);
  EXPECT_EQ(w.find(-3)->text, "E&xit");
  EXPECT_EQ(w.find(-3)->parent, -2);
  EXPECT_EQ(w.find(-4)->text, "");
  EXPECT_EQ(w.find(-6)->kind, ControlKind::ToolButton);
  EXPECT_EQ(w.find(-6)->parent, -5);
  // lastField counts only the body side (10). lastMenuField is the lowest menu-side number (-6).
  EXPECT_EQ(w.lastField(), 10);
  EXPECT_EQ(w.lastMenuField(), -6);
  // radios lie in their option and carry their values
  EXPECT_EQ(w.find(4)->parent, 3);
  EXPECT_EQ(w.find(5)->radioValue, 12);
  EXPECT_EQ(w.find(6)->radioValue, 3);
  // Calculate comes after the end() that closes the option, so it sits at top level with parent 0.
  EXPECT_EQ(w.find(7)->parent, 0);
}

TEST(WindowDef, MisplacedControlsAreRefused) {
  WindowDef w;
  EXPECT_THROW(w.radio("alone"), std::logic_error);
  EXPECT_THROW(w.end(), std::logic_error);
  w.menubar();
  EXPECT_THROW(w.prompt("inside a menu"), std::logic_error);
}

}  // namespace
}  // namespace trev
