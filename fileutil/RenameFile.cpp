#include <unistd.h>

#include <cerrno>

#include "fileutil/CopyFile.h"
#include "fileutil/Fenlu32.h"

int32_t RENAME_FILE(const char* old_name, const char* new_name) {
  if (old_name == nullptr || new_name == nullptr || *old_name == '\0' || *new_name == '\0') return 0;
  if (trev::fenlu32::renameNoReplace(old_name, new_name)) return -1;
  if (errno != EXDEV) return 0;
  // Another file system: copy, then remove the original; never leave both.
  if (!trev::fenlu32::copyFileReplacing(old_name, new_name, false)) return 0;
  if (unlink(old_name) != 0) {
    unlink(new_name);
    return 0;
  }
  return -1;
}
