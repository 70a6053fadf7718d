#pragma once
// A finished PDF's document information, given by an update appended to the file: a new
// information dictionary and a cross-reference section that points back to the file's own.
// The file is neither read whole nor rewritten, so a long report costs no memory here.
#include "kits/office/PdfSecurity.h"

#include <string>

namespace trev {

// For files written by Qt's PDF writer (a cross-reference table and a trailer at the end, no
// encryption). The information holds the fields given (empty ones are left out) and the time of
// the update as the creation date. Returns why it failed, or "".
std::string appendPdfInfo(const std::string& path, const PdfInfo& info);

}  // namespace trev
