#include "core/model/DataModelThread.h"

namespace trev {

// Each thread gets its own model, made the first time that thread calls this.
ModelThread& modelThread() {
  thread_local ModelThread t;
  return t;
}

}  // namespace trev
