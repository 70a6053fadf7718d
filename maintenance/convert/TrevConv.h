#pragma once
// The data-file upgrade program: its start-up and its frame.
namespace trev::conv {

void ProgramMain();
void Main();
// The exit code for the process: 1 when a file could not be opened or converted.
int exitCode();

}  // namespace trev::conv
