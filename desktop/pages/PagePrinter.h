#pragma once
// Prints page files on a printer through Qt's print support (CUPS).
#include <functional>
#include <string>
#include <vector>

#include "runtime/report/PageOutput.h"

namespace trev {

// Prints the named pages, in the order given, once per copy: on a printer each copy is its own
// job; to the job's output file every copy goes into that one file, one copy after another.
// With jobFile, a job that names no output file goes to the file it gives for each copy instead
// of a printer.
PrintResult printPages(const std::vector<std::string>& pageFiles, const PrintJob& job,
                       const std::function<std::string()>& jobFile = {});

}  // namespace trev
