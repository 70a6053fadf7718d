// Stand-ins for the two tools that the toolbar's Tractor/Vehicle Cost button could start:
// each window is captioned with its procedure's name, so a script sees which one opened.
#include "runtime/window/ProcedureRegistry.h"
#include "runtime/window/Window.h"

namespace trev {
namespace {

void standIn(const char* procedure) {
  WindowDef d(procedure);
  d.button("Close").equate("?CLOSE").standard("close");
  Window w(d, procedure);
  w.open();
  while (w.accept()) {
  }
}

void RegisterTestTools() {
  registerProcedure("TractorCost", [] { standIn("TractorCost"); });
  registerProcedure("VehCost", [] { standIn("VehCost"); });
}

}  // namespace
TREV_PROCEDURE(RegisterTestTools);
}  // namespace trev
