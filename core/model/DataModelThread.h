#pragma once
#include <memory>

#include "core/model/ModelFileRecords.h"  // every record of ModelFiles.def

namespace trev {

struct ModelManagers;  // the dictionary's managers, set up by DictionaryInit

// Everything of the data model that belongs to one thread: its instance of every file
// and, after DictionaryInit, the file and relation managers. The managers go first at
// thread end, while the files they use still exist.
struct ModelThread {
#define TREV_MODEL_FILE(label, member, conversion) label##File member;
#include "core/model/ModelFiles.def"
#undef TREV_MODEL_FILE
  std::unique_ptr<ModelManagers> managers;
  ModelThread();
  ~ModelThread();
};

ModelThread& modelThread();

}  // namespace trev
