/*
 * Places a pass-through layer between SQLite and its default file system, so a test hook sees each
 * journal creation, write, truncate, sync and delete before it happens. setHook builds the layer
 * once from the default file system and then registers either it or the plain one as the default.
 * vOpen wraps each opened file in a File whose methods table forwards to the real file and fires
 * the hook on the calls that change it. The hook is shared by all threads behind hookMutex.
 */
#include "runtime/data/FileIoHook.h"

#include <sqlite3.h>

#include <cstring>
#include <mutex>
#include <string>

namespace trev::file_io {

namespace {

std::mutex hookMutex;
Hook hook;
sqlite3_vfs* plain = nullptr;  // the file system under the counting layer
sqlite3_vfs counting;

// The hook is copied under the lock and called after the lock is released. A hook that calls
// setHook or note then does not deadlock on the non-recursive mutex, and a concurrent setHook
// cannot destroy the function during the call.
void fire(Event e, std::string_view path) {
  Hook h;
  {
    std::lock_guard lock(hookMutex);
    h = hook;
  }
  if (h) h(e, path);
}

// SQLite gives each open file szOsFile bytes and passes a pointer to them, so base must come first
// for the cast in `of`; the real file's own bytes follow this struct.
struct File {
  sqlite3_file base;
  sqlite3_file* real;
  char path[512];
};

File* of(sqlite3_file* f) { return reinterpret_cast<File*>(f); }

int xClose(sqlite3_file* f) {
  int rc = of(f)->real->pMethods ? of(f)->real->pMethods->xClose(of(f)->real) : SQLITE_OK;
  return rc;
}
int xRead(sqlite3_file* f, void* b, int n, sqlite3_int64 at) {
  return of(f)->real->pMethods->xRead(of(f)->real, b, n, at);
}
int xWrite(sqlite3_file* f, const void* b, int n, sqlite3_int64 at) {
  fire(Event::Write, of(f)->path);
  return of(f)->real->pMethods->xWrite(of(f)->real, b, n, at);
}
int xTruncate(sqlite3_file* f, sqlite3_int64 size) {
  fire(Event::Truncate, of(f)->path);
  return of(f)->real->pMethods->xTruncate(of(f)->real, size);
}
int xSync(sqlite3_file* f, int flags) {
  fire(Event::Sync, of(f)->path);
  return of(f)->real->pMethods->xSync(of(f)->real, flags);
}
int xFileSize(sqlite3_file* f, sqlite3_int64* size) { return of(f)->real->pMethods->xFileSize(of(f)->real, size); }
int xLock(sqlite3_file* f, int l) { return of(f)->real->pMethods->xLock(of(f)->real, l); }
int xUnlock(sqlite3_file* f, int l) { return of(f)->real->pMethods->xUnlock(of(f)->real, l); }
int xCheckReservedLock(sqlite3_file* f, int* out) {
  return of(f)->real->pMethods->xCheckReservedLock(of(f)->real, out);
}
int xFileControl(sqlite3_file* f, int op, void* arg) {
  return of(f)->real->pMethods->xFileControl(of(f)->real, op, arg);
}
int xSectorSize(sqlite3_file* f) { return of(f)->real->pMethods->xSectorSize(of(f)->real); }
int xDeviceCharacteristics(sqlite3_file* f) { return of(f)->real->pMethods->xDeviceCharacteristics(of(f)->real); }

// Version 1: no shared memory (the layer never uses WAL) and no memory map (a map faults
// when a file is cut underneath).
const sqlite3_io_methods methods = {1,
                                    xClose,
                                    xRead,
                                    xWrite,
                                    xTruncate,
                                    xSync,
                                    xFileSize,
                                    xLock,
                                    xUnlock,
                                    xCheckReservedLock,
                                    xFileControl,
                                    xSectorSize,
                                    xDeviceCharacteristics};

int vOpen(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* f, int flags, int* outFlags) {
  File* file = of(f);
  file->base.pMethods = nullptr;
  // The real file lives in the bytes just after this File, which setHook reserves by adding
  // plain->szOsFile to the size.
  file->real = reinterpret_cast<sqlite3_file*>(file + 1);
  std::memset(file->path, 0, sizeof file->path);
  // The buffer was zeroed first, so a 600-byte name is cut to its first 511 bytes and still ends
  // in a null; the hook then sees the cut path.
  if (name) std::strncpy(file->path, name, sizeof file->path - 1);
  if ((flags & (SQLITE_OPEN_MAIN_JOURNAL | SQLITE_OPEN_SUPER_JOURNAL)) && (flags & SQLITE_OPEN_CREATE))
    fire(Event::JournalCreate, file->path);
  int rc = plain->xOpen(plain, name, file->real, flags, outFlags);
  // The methods are set only when the real open succeeded, so a failed open leaves pMethods null
  // and SQLite does not call xClose on the file.
  if (rc == SQLITE_OK) file->base.pMethods = &methods;
  return rc;
}
// A null name reaches the hook as an empty path.
int vDelete(sqlite3_vfs*, const char* name, int syncDir) {
  fire(Event::Delete, name ? name : "");
  return plain->xDelete(plain, name, syncDir);
}
int vAccess(sqlite3_vfs*, const char* n, int flags, int* out) { return plain->xAccess(plain, n, flags, out); }
int vFullPathname(sqlite3_vfs*, const char* n, int size, char* out) {
  return plain->xFullPathname(plain, n, size, out);
}
void* vDlOpen(sqlite3_vfs*, const char* n) { return plain->xDlOpen(plain, n); }
void vDlError(sqlite3_vfs*, int n, char* out) { plain->xDlError(plain, n, out); }
void (*vDlSym(sqlite3_vfs*, void* h, const char* s))(void) { return plain->xDlSym(plain, h, s); }
void vDlClose(sqlite3_vfs*, void* h) { plain->xDlClose(plain, h); }
int vRandomness(sqlite3_vfs*, int n, char* out) { return plain->xRandomness(plain, n, out); }
int vSleep(sqlite3_vfs*, int us) { return plain->xSleep(plain, us); }
int vCurrentTime(sqlite3_vfs*, double* t) { return plain->xCurrentTime(plain, t); }
int vGetLastError(sqlite3_vfs*, int n, char* out) {
  return plain->xGetLastError ? plain->xGetLastError(plain, n, out) : 0;
}
int vCurrentTimeInt64(sqlite3_vfs*, sqlite3_int64* t) { return plain->xCurrentTimeInt64(plain, t); }

}  // namespace

void setHook(Hook h) {
  std::lock_guard lock(hookMutex);
  // The layer is built on the first call only and kept for the process; later calls just swap the
  // hook and the default.
  if (!plain) {
    sqlite3_initialize();
    plain = sqlite3_vfs_find(nullptr);
    counting = sqlite3_vfs{};
    counting.iVersion = 2;
    // Each open file needs room for the File wrapper plus the real file placed after it.
    counting.szOsFile = static_cast<int>(sizeof(File)) + plain->szOsFile;
    counting.mxPathname = plain->mxPathname;
    counting.zName = "trev-counting";
    counting.xOpen = vOpen;
    counting.xDelete = vDelete;
    counting.xAccess = vAccess;
    counting.xFullPathname = vFullPathname;
    counting.xDlOpen = vDlOpen;
    counting.xDlError = vDlError;
    counting.xDlSym = vDlSym;
    counting.xDlClose = vDlClose;
    counting.xRandomness = vRandomness;
    counting.xSleep = vSleep;
    counting.xCurrentTime = vCurrentTime;
    counting.xGetLastError = vGetLastError;
    counting.xCurrentTimeInt64 = vCurrentTimeInt64;
  }
  hook = std::move(h);
  // Registering with 1 makes that file system the default. Both stay registered, so connections
  // already open keep the one they were opened with.
  sqlite3_vfs_register(hook ? &counting : plain, 1);
}

// The early check skips the copy in fire when no hook is set.
void note(Event e, std::string_view path) {
  {
    std::lock_guard lock(hookMutex);
    if (!hook) return;
  }
  fire(e, path);
}

}  // namespace trev::file_io
