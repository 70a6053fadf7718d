#pragma once
#include <string>

namespace trev {

// The PDF user-access bits (4 print, 8 modify, 16 copy, 32 annotate) for the previewer's
// permission bits (2, 4, 8, 16) under the named PDF engine; 0 for an engine it does not know.
long MapPdfPermissions(const std::string& engine, long permissions);

}  // namespace trev
