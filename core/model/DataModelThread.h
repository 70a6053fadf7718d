#pragma once
#include <memory>

#include "core/model/DbAEntries.h"
#include "core/model/DbAmort.h"
#include "core/model/DbBeefEntries.h"
#include "core/model/DbBeefGroups.h"
#include "core/model/DbBirth.h"
#include "core/model/DbCoinage.h"
#include "core/model/DbCoins.h"
#include "core/model/DbConv.h"
#include "core/model/DbMEntries.h"
#include "core/model/DbMachine.h"
#include "core/model/DbMonth.h"
#include "core/model/DbShare.h"
#include "core/model/StatsEntries.h"
#include "core/model/StatsProjects.h"
#include "core/model/TMasVol.h"
#include "core/model/TabBro.h"
#include "core/model/TabMar.h"
#include "core/model/TabPre.h"
#include "core/model/TabPub.h"
#include "core/model/TabTee.h"
#include "core/model/TabTem.h"
#include "core/model/TabVol.h"
#include "core/model/TabWea.h"
#include "core/model/TablePos.h"
#include "core/model/TableTel.h"

namespace trev {

struct ModelManagers;  // the dictionary's managers, set up by DictionaryInit

// Everything of the data model that belongs to one thread: its instance of every file
// and, after DictionaryInit, the file and relation managers. The managers go first at
// thread end, while the files they use still exist.
struct ModelThread {
#define TREV_MODEL_FILE(label, member) label##File member;
#include "core/model/ModelFiles.def"
#undef TREV_MODEL_FILE
  std::unique_ptr<ModelManagers> managers;
  ModelThread();
  ~ModelThread();
};

ModelThread& modelThread();

}  // namespace trev
