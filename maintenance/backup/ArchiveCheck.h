#pragma once
#include <string>
#include <utility>
#include <vector>

#include "runtime/data/FileDecl.h"

namespace trev::backup {

// A data file of the set as the data model registers it: its name on disk and its declaration.
struct ModelDataFile {
  std::string name;  // "DBBIRTH.tps", "TabbroE.tps", "TabbroA.tps", ...
  const FileDecl* decl;
};
// Every data file of the model, each per-language reference table under both its names.
const std::vector<ModelDataFile>& modelDataFiles();
// The model's file of that name (without regard to case), or nullptr.
const FileDecl* modelFileFor(const std::string& name);

// Checks a data file taken from an archive before it may replace one: first the header rules
// every open applies (runtime/data/FileHeader.h), then the pages (SQLite's quick_check) and each
// index against its table, refusing whatever SQLite's full integrity check refuses; it must be a
// file of ours holding the label the model gives its name, at a structure version not newer
// than the model's, and its whole schema exactly what the data layer makes
// for that label at the file's version (for an older version, what the upgrade expects to find):
// a trigger, a view, another table or index, or a changed column is refused. "" when it passes,
// else the reason.
std::string checkDataFile(const std::string& path, const std::string& name);
// The same for several files (path, name) at once, their checks sharing the threads; a verdict
// for each, in order.
std::vector<std::string> checkDataFiles(const std::vector<std::pair<std::string, std::string>>& files);

}  // namespace trev::backup
