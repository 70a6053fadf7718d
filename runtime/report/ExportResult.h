#pragma once
#include <string>

namespace trev {

// What an export or a print reports: the full name written, or why nothing was written.
struct ExportResult {
  bool ok = false;
  std::string path;
  std::string error;

  static ExportResult success(std::string path) { return {true, std::move(path), {}}; }
  static ExportResult failure(std::string why) { return {false, {}, std::move(why)}; }
};

}  // namespace trev
