#pragma once
// The restore window's work table: the archives of the drive and "Ext drive", as listed.
// Whole names and 64-bit sizes (the list only shows them shorter).
#include <vector>

#include "maintenance/backup/BackupRestore.h"
#include "runtime/data/KeyedFile.h"

namespace trev::back {

struct MvSy01Record {
  USHORT BACKUPNUMBER;
  FString<255> BACKUPNAME;
  LONG BACKUPDATE;
  LONG BACKUPTIME;
  FieldDec<8, 0> SIZE;
};

const FileDecl& mvSy01Declaration();

// This thread's table refilled (every record deleted, one per archive in list order, then
// "Ext drive" with date, time and size 0, numbered from 1, flushed); the records as written.
// The table lies in the current directory and is created when missing.
std::vector<MvSy01Record> fillMvSy01(const std::vector<backup::ArchiveEntry>& archives);
// Closes and releases this thread's instance (at the thread's end).
void releaseMvSy01();

}  // namespace trev::back
