// Fenlu32: file and process functions for other programs.
//
// Every function takes 8-bit zero-terminated texts and returns -1 for true or
// success and 0 for false or failure. No function keeps state between calls, shows
// a message or throws; all may be called from several threads.
//
// Meanings on Linux:
// - Paths use "/" separators. A path ending in "/" searches the directory's contents.
// - The last part of a path may hold the shell's wildcards ("*", "?", "[...]"), matched
//   as fnmatch does, with case.
// - A hidden entry is one whose name starts with "."; hidden entries are never found
//   and never deleted. There are no system attributes and no volume labels.
// - FREE_SPACE(0) is the free space of the current directory's file system; any other
//   drive number has no meaning here and gives 0. More than 2,147,483,647 free bytes
//   give 2,147,483,647.
// - RUN_NOWAIT and RUN_WAIT split the command line into arguments at blanks (text in
//   double or single quotes stays one argument, the quotes removed) and start the program
//   without a shell, found on PATH as a shell would. The show state is ignored.
// - PLAY_WAVE plays a WAV file on the default sound device and returns when it has
//   finished.
#pragma once

#include <stdint.h>

#if defined(FENLU32_BUILDING)
#define FENLU32_API __attribute__((visibility("default")))
#else
#define FENLU32_API
#endif

#ifdef __cplusplus
extern "C" {
#endif

// Copies source to target with its contents, times and mode. Gives 0 when source is
// not a visible file, when both name the same file (however spelled), or when any read
// or write fails; the target is replaced only by a complete copy, so a failure leaves
// an existing target as it was.
FENLU32_API int32_t COPY_FILE(const char* source, const char* target);

// Creates one directory.
FENLU32_API int32_t CREATE_DIRECTORY(const char* path);

// Deletes the visible files directly in path, then the directory itself. Gives 0, and
// leaves the directory, when a deletion fails or the directory still holds anything
// (hidden files, subdirectories).
FENLU32_API int32_t DELETE_DIRECTORY(const char* path);

// Deletes the visible files (not directories) that path names or matches, in search
// order. Gives 0 when nothing was deleted or when a deletion failed; the deletion
// stops at the first failure.
FENLU32_API int32_t DELETE_FILE(const char* path);

// -1 when path names or matches a visible file or directory.
FENLU32_API int32_t FILE_EXISTS(const char* path);

// Free bytes available (see above).
FENLU32_API int32_t FREE_SPACE(int16_t drive);

// Plays the WAV file; 0 when it is not a readable WAV file or cannot be played.
FENLU32_API int32_t PLAY_WAVE(const char* file);

// Renames or moves a file, also to another file system. Gives 0 when new_name exists.
FENLU32_API int32_t RENAME_FILE(const char* old_name, const char* new_name);

// Starts the program and returns at once; -1 when it was started. The program is never
// left as a zombie child of the caller.
FENLU32_API int32_t RUN_NOWAIT(const char* command_line, int16_t show);

// Starts the program and waits until it ends; -1 when it was started. Its exit code is
// not passed back.
FENLU32_API int32_t RUN_WAIT(const char* command_line, int16_t show);

#ifdef __cplusplus
}
#endif
