#include "core/model/ReferenceTableNames.h"

namespace trev {

// Until the language set-up runs: the English copies in the current directory.
std::string TabBroFileName = "TabbroE";
std::string TabMarFileName = "TabmarE";
std::string TMasVolFileName = "TabmasE";
std::string TabPreFileName = "TabpreE";
std::string TabPubFileName = "TabpubE";
std::string TabTeeFileName = "TabteeE";
std::string TabTemFileName = "TabtemE";
std::string TabVolFileName = "TabvolE";
std::string TabWeaFileName = "TabweaE";

}  // namespace trev
