/*
 * Returns the program's data version as a fixed string, the same on every call.
 */
#include "core/frame/ProgramVersion.h"

namespace trev {

// The value is a literal, so changing the data version means editing this line.
std::string ProgramVersion() { return "1.0b"; }

}  // namespace trev
