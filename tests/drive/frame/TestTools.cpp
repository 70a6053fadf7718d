// Test stand-ins for tools the frame starts and that the program may not have yet.
#include "runtime/window/ProcedureRegistry.h"
#include "runtime/window/Window.h"

namespace trev {
namespace {

void TestTractorCost() {
  WindowDef d("Tractor cost (test stand-in)");
  d.button("Close").equate("?CLOSE").standard("close");
  Window w(d, "TractorCost");
  w.open();
  while (w.accept()) {
  }
}

// Registers the stand-ins under the tools' own names, only where the program has none.
void RegisterTestTools() {
  if (!findProcedure("TractorCost")) registerProcedure("TractorCost", TestTractorCost);
}

}  // namespace
TREV_PROCEDURE(RegisterTestTools);
}  // namespace trev
