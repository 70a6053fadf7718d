// Whole-file copy through a temporary file beside the target, shared by COPY_FILE
// and moves across file systems in RENAME_FILE.
#pragma once

namespace trev::fenlu32 {

// Copies contents, access and modification times and mode. With replace false an
// existing target is kept and the copy fails. On any failure the target is untouched
// and no temporary file is left.
bool copyFileReplacing(const char* source, const char* target, bool replace);

// rename() that fails with EEXIST instead of replacing an existing target.
bool renameNoReplace(const char* from, const char* to);

}  // namespace trev::fenlu32
