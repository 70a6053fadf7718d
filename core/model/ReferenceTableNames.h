#pragma once
#include <string>

namespace trev {

// Physical names of the nine per-language reference tables: the program path and the
// table's name with "A" (language 2) or "E". The language set-up fills them before any
// window opens and again when the language changes; a table opened afterwards uses the
// name as it then stands.
extern std::string TabBroFileName;
extern std::string TabMarFileName;
extern std::string TMasVolFileName;
extern std::string TabPreFileName;
extern std::string TabPubFileName;
extern std::string TabTeeFileName;
extern std::string TabTemFileName;
extern std::string TabVolFileName;
extern std::string TabWeaFileName;

}  // namespace trev
