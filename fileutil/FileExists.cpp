/*
 * Reports whether a path names or matches a visible file or directory, and stops at the first one.
 */
#include "fileutil/DirectorySearch.h"
#include "fileutil/Fenlu32.h"

using trev::fenlu32::DirectorySearch;

int32_t FILE_EXISTS(const char* path) {
  bool found = false;
  DirectorySearch::forEach(path, [&](const DirectorySearch::Entry& e) {
    found = e.kind != DirectorySearch::Kind::Other;
    return !found;
  });
  return found ? -1 : 0;
}
