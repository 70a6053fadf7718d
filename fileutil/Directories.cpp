#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "fileutil/Fenlu32.h"
#include "fileutil/FileDeletion.h"

int32_t CREATE_DIRECTORY(const char* path) {
  if (path == nullptr || *path == '\0') return 0;
  return mkdir(path, 0777) == 0 ? -1 : 0;
}

int32_t DELETE_DIRECTORY(const char* path) {
  if (path == nullptr || *path == '\0') return 0;
  struct stat st;
  if (lstat(path, &st) != 0 || !S_ISDIR(st.st_mode)) return 0;
  const std::string contents = std::string(path) + "/*";
  if (trev::fenlu32::deleteMatchingFiles(contents.c_str()) == trev::fenlu32::Deletion::Failed) return 0;
  // An empty directory is removed too; one that still holds hidden files or
  // subdirectories stays.
  return rmdir(path) == 0 ? -1 : 0;
}
