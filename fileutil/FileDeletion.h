// Deletion of the visible files a path names or matches, shared by DELETE_FILE and
// DELETE_DIRECTORY.
#pragma once

namespace trev::fenlu32 {

enum class Deletion { Deleted, NothingMatched, Failed };

// Deletes in search order and stops at the first failure.
Deletion deleteMatchingFiles(const char* path);

}  // namespace trev::fenlu32
