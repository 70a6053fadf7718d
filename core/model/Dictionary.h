#pragma once
#include "core/model/DataModelThread.h"
#include "runtime/data/FileManager.h"
#include "runtime/data/RelationManager.h"

namespace trev {

// Creates the calling thread's file and relation managers of all data files (files open
// on first use). Called when a thread starts; the accessors below call it when needed.
void DictionaryInit();
// Disposes of the calling thread's managers (closing what they opened).
void DictionaryKill();

// This thread's managers of each file: AccessDbAmort(), RelateDbAmort(), ...
#define TREV_MODEL_FILE(label, member, conversion) \
  FileManager& Access##label();                    \
  RelationManager& Relate##label();
#include "core/model/ModelFiles.def"
#undef TREV_MODEL_FILE

// Registers every data file with the file-upgrade library, once per process, in the
// programs' order.
void RegisterDataFiles();
// Once per process, before any file opens: the upgrade library set up and every data file
// registered with it, so that an old file is upgraded when it is first opened.
void RegisterForUpgrading();

}  // namespace trev
