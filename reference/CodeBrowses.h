#pragma once
// The postal-code and dialling-code browses, and their importers.
#include "runtime/window/WindowDef.h"

namespace trev {

WindowDef postCodesWindow();
WindowDef dialCodesWindow();
void PostCodes();
void DialCodes();

// Import windows: "..." chooses the file (the dialog opens at once), "&Update" imports it
// and closes, "Cancel" closes without importing. Postal codes replace the table's rows; dialling
// codes are merged in on place (any case) and code (exact). The whole import is one
// transaction; a file that cannot be read imports nothing and says so. After an import the
// file is renamed to <name before its first ".">.his.
void ReadPostalCodes();
void ReadTelCodes();

}  // namespace trev
