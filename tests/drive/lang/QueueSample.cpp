// A procedure for the driver scripts: shows a small field list in the queue viewer.
#include "core/lang/QueueViewer.h"
#include "runtime/window/ProcedureRegistry.h"

namespace trev {

void QueueSample() {
  FieldList list = {
      {0, 150, "Loans", "", ""}, {1, 2, "Rate: \"x\"", "", "Interest rate"}, {-3, 9, "Calculate", "", ""}};
  ViewQueue(FieldListQueue(list), "VeldQ");
}
TREV_PROCEDURE(QueueSample);

}  // namespace trev
