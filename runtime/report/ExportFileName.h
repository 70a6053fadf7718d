#pragma once
// Names of export files. "/" separates folders; a name is absolute when it starts with "/".
#include <string>

namespace trev {

// Where a bare file name is put: -1 the current directory, -2 the folder given as
// defaultFilePathName. Other numbers named special folders of another system; they fall
// back to the current directory.
struct DefaultFolder {
  long defaultFilePath = -1;
  std::string defaultFilePathName;
};

// Completes a typed file name with a folder. In the name part (never in the folders) every
// "," becomes "_" unless allowCommas. A blank name stays empty: there is nothing to save.
std::string DefaultFilePath(const std::string& fileName, const DefaultFolder& folder = {}, bool allowCommas = false);

// The full name an export writes: extension (".pdf", ".xlsx", ".docx") appended when the
// name part has none, the current directory put in front of a relative name. Empty when
// the name names no file (blank, or ending in "/", "." or "..").
std::string ExportFilePath(const std::string& fileName, const std::string& extension);

}  // namespace trev
