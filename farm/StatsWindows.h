#pragma once
// The statistics windows: the list of projects (started by the frame on a thread of its own)
// and the pairs of one project with their figures and graph, opened from it on that thread.
#include <string>
#include <vector>

#include "farm/StatsCalc.h"

namespace trev {

// Registered as "StatsProjects" (the name of the projects file's accessor too).
void StatsProjectsList();
// The pairs of the project in this thread's StatsProjects buffer.
void ProjectEntries();

// The figures as the window shows them, one text per figure in this order: COUNT, SUMX,
// SUMY, MEANX, MEANY, SUMSQX, SUMSQY, SUMPRODXY, VARIANCEX, VARIANCEY, STDDEVX, STDDEVY,
// COEFFVARIANCEX, COEFFVARIANCEY, SLOPE, YINTERCEPT, CORRCOEFF, XWEIGTHAVERAGE,
// YWEIGHTAVERAGE. A figure without a value is blank.
std::vector<std::string> statisticsTexts(const Statistics& s);

// A project row may be stored only with a number and a description.
bool statsProjectComplete(SHORT number, const std::string& description);

}  // namespace trev
