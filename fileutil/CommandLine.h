// Splits a command line into program arguments, as RUN_WAIT and RUN_NOWAIT start
// programs without a shell.
#pragma once

#include <string>
#include <vector>

namespace trev::fenlu32 {

// Arguments are separated by blanks and tabs; text in double or single quotes is part
// of one argument without its quotes (the other quote character is plain text inside).
// An unclosed quote runs to the end of the line. "" gives an empty argument.
std::vector<std::string> splitCommandLine(const std::string& line);

}  // namespace trev::fenlu32
