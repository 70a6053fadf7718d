#pragma once
#include <string>

namespace trev {

// The data version of this program: TrevConv runs when the shared settings hold another.
std::string ProgramVersion();

}  // namespace trev
