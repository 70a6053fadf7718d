// Finds the visible entries that a path names or matches, the way the exported
// functions search: a trailing "/" searches the directory's contents, the last part
// may hold wildcards, "." and ".." and hidden names are passed over.
#pragma once

#include <functional>
#include <string>

namespace trev::fenlu32 {

class DirectorySearch {
 public:
  enum class Kind { File, Directory, Other };

  struct Entry {
    std::string path;
    Kind kind;
  };

  // Calls visit for each entry in search order until it returns false.
  // Gives false when the directory to search cannot be read.
  static bool forEach(const char* path, const std::function<bool(const Entry&)>& visit);
};

}  // namespace trev::fenlu32
