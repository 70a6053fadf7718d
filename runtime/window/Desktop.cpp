/*
 * Keeps the process's one Desktop pointer in an atomic, read without locking.
 */
#include "runtime/window/Desktop.h"

#include <atomic>

namespace trev {

namespace {
std::atomic<Desktop*> gDesktop{nullptr};
}

void setDesktop(Desktop* d) { gDesktop.store(d); }
Desktop* desktop() { return gDesktop.load(); }

}  // namespace trev
