#include "runtime/window/LayoutFixture.h"

#include <gtest/gtest.h>

#include "runtime/window/ProcedureRegistry.h"

namespace trev {
namespace {

void FixtureSampleForm() {}
void FixtureSampleChain(int) {}

// How the layout check reaches each kind of registered window; a window it cannot reach is
// named, never skipped.
TEST(LayoutFixture, EveryRegisteredWindowHasAWayInOrIsNamed) {
  registerProcedure("FixtureSampleForm", &FixtureSampleForm);
  registerWindowDef("FixtureSampleChain", "FormWindow", [] { return WindowDef("Chain"); });
  registerWindowDef("FixtureSampleBare", "FormWindow", [] { return WindowDef("Bare"); });
  registerWindowDef("FixtureSampleFrame", "AppFrame", [] { return WindowDef("Frame"); });
  registerLayoutFixture("FixtureSampleChain", {.open = [] { FixtureSampleChain(3); }});
  registerLayoutFixture("FixtureSampleFrame", {.openedBy = "FixtureSampleForm"});
  // Steps alone do not open a window that is no procedure.
  registerWindowDef("FixtureSampleSteps", "FormWindow", [] { return WindowDef("Steps"); });
  registerLayoutFixture("FixtureSampleSteps", {.steps = {{"?OK", ""}}});

  struct Case {
    const char* name;
    LayoutOpen expected;
  };
  for (const Case& c :
       {Case{"FixtureSampleForm", LayoutOpen::Start}, Case{"fixturesamplechain", LayoutOpen::Fixture},
        Case{"FixtureSampleFrame", LayoutOpen::OpenedBy}, Case{"FixtureSampleBare", LayoutOpen::Missing},
        Case{"FixtureSampleSteps", LayoutOpen::Missing}})
    EXPECT_EQ(layoutOpen(c.name), c.expected) << c.name;
}

}  // namespace
}  // namespace trev
