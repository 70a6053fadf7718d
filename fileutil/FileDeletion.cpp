/*
 * Deletes every non-directory entry a path matches and records whether any was deleted or a
 * deletion failed; DELETE_FILE gives -1 only for Deleted.
 */
#include "fileutil/FileDeletion.h"

#include <unistd.h>

#include "fileutil/DirectorySearch.h"
#include "fileutil/Fenlu32.h"

namespace trev::fenlu32 {

Deletion deleteMatchingFiles(const char* path) {
  Deletion result = Deletion::NothingMatched;
  DirectorySearch::forEach(path, [&](const DirectorySearch::Entry& e) {
    // Directories are passed over, not counted, so a path matching only directories gives
    // NothingMatched.
    if (e.kind == DirectorySearch::Kind::Directory) return true;
    if (unlink(e.path.c_str()) != 0) {
      result = Deletion::Failed;
      return false;
    }
    result = Deletion::Deleted;
    return true;
  });
  return result;
}

}  // namespace trev::fenlu32

int32_t DELETE_FILE(const char* path) {
  return trev::fenlu32::deleteMatchingFiles(path) == trev::fenlu32::Deletion::Deleted ? -1 : 0;
}
