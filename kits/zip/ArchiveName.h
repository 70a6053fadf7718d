#pragma once

#include <string>

namespace trev::zip {

// The archive file a command names: ".Zip" is added when the file name part has no
// extension, as the backup program names "Trev01" and restores "<location>Trev".
std::string archiveFileName(const std::string& name);

}  // namespace trev::zip
