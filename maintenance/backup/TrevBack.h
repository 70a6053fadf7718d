#pragma once
// The backup and restore program: its start-up, frame and windows.
#include <string>
#include <vector>

#include "runtime/values/Integers.h"

namespace trev::back {

void ProgramMain();
void Main();
void MakeBackups();
void RestoreBackups();
// Shows "System busy ...... please wait" while the program runs in folder; its exit code
// (-4 when it cannot be started).
SHORT fcBackupRestore(const std::vector<std::string>& argv, const std::string& folder);

// Read from the shared settings when the frame opens.
extern std::string SettingsFolder, ProgramPrefix, DataDrive;

}  // namespace trev::back
