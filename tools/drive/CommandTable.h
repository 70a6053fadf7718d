#pragma once
// The README's table of the driver's commands, made from the command table and checked against it.
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "tools/drive/Script.h"

namespace trev {

// The markdown table: its header, then a row for each command or each run of commands that
// share one (`trev-drive --commands` prints it).
std::string commandTable(std::span<const DriveCommand> commands);

// What is wrong with the command table of `readme` (the first table under "### The driver"):
// a row that names no command, a command without a row or with two, usages or texts that differ.
// Empty when the two agree.
std::vector<std::string> commandTableProblems(std::string_view readme, std::span<const DriveCommand> commands);

}  // namespace trev
