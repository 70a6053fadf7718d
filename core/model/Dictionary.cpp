/*
 * Builds each thread's file and relation managers for every file in ModelFiles.def and ties the
 * parent-child relations together. All of them sit in one ModelManagers held by the thread's
 * ModelThread, so DictionaryKill drops the whole set and the next Access or Relate call rebuilds
 * it. Separately, every data file is registered with the upgrade library once per process.
 */
#include "core/model/Dictionary.h"

#include <algorithm>
#include <mutex>
#include <vector>

#include "core/model/ModelFileManagers.h"
#include "core/model/ReferenceTableNames.h"
#include "runtime/data/FileUpgrade.h"

namespace trev {

struct ModelManagers {
#define TREV_MODEL_FILE(label, member, conversion) \
  std::unique_ptr<FileManager> member##Access;     \
  std::unique_ptr<RelationManager> member##Relate;
#include "core/model/ModelFiles.def"
#undef TREV_MODEL_FILE
  // Relation managers first: they refer to the file managers.
  ~ModelManagers() {
// Relations cross files, so every relation manager is reset before any member is destroyed. With
// reverse-order destruction alone, a later file's Access would be freed while an earlier file's
// Relate still linked to it.
#define TREV_MODEL_FILE(label, member, conversion) member##Relate.reset();
#include "core/model/ModelFiles.def"
#undef TREV_MODEL_FILE
  }
};

ModelThread::ModelThread() = default;
// The body runs before ModelThread's members are destroyed, so the managers go before the file
// objects they were built on.
ModelThread::~ModelThread() { managers.reset(); }

namespace {

template <class M>
std::unique_ptr<FileManager> manager(KeyedFile& f) {
  return std::make_unique<M>(f);
}

// Files with PrimeNewRecord or CheckField overrides get their subclass, matched by exact label.
// Every other file gets a plain FileManager.
std::unique_ptr<FileManager> makeAccess(KeyedFile& f) {
  const std::string& label = f.decl().label;
  if (label == "DbBeefGroups") return manager<DbBeefGroupsFileManager>(f);
  if (label == "DbMachine") return manager<DbMachineFileManager>(f);
  if (label == "DbAmort") return manager<DbAmortFileManager>(f);
  if (label == "DbAEntries") return manager<DbAEntriesFileManager>(f);
  if (label == "DbBeefEntries") return manager<DbBeefEntriesFileManager>(f);
  if (label == "DbMEntries") return manager<DbMEntriesFileManager>(f);
  return manager<FileManager>(f);
}

// The nine per-language tables get a pointer to their name variable, so a language change is seen
// when the table later opens. Other files get nullptr.
const std::string* nameVariable(const std::string& label) {
  if (label == "TabBro") return &TabBroFileName;
  if (label == "TabMar") return &TabMarFileName;
  if (label == "TMasVol") return &TMasVolFileName;
  if (label == "TabPre") return &TabPreFileName;
  if (label == "TabPub") return &TabPubFileName;
  if (label == "TabTee") return &TabTeeFileName;
  if (label == "TabTem") return &TabTemFileName;
  if (label == "TabVol") return &TabVolFileName;
  if (label == "TabWea") return &TabWeaFileName;
  return nullptr;
}

// Parent and child of one relation by the child's link key; both link fields are the first field.
void relate(RelationManager& parent, RelationManager& child, int childKey) {
  parent.AddRelation(child, RuleCascade, RuleCascade, childKey);
  parent.AddRelationLink(1, 1);
  child.AddRelation(parent);
}

}  // namespace

// Builds into a local set and publishes it only at the end. An exception midway leaves the thread
// without managers, and the next call starts over.
void DictionaryInit() {
  ModelThread& t = modelThread();
  if (t.managers) return;
  auto m = std::make_unique<ModelManagers>();
#define TREV_MODEL_FILE(label, member, conversion)                           \
  m->member##Access = makeAccess(t.member);                                  \
  m->member##Access->FILENAME = nameVariable(#label);                        \
  m->member##Relate = std::make_unique<RelationManager>(*m->member##Access); \
  m->member##Relate->USELOGOUT = 1;                                          \
  m->member##Relate->LOGOUTTIMEOUT = 2;
#include "core/model/ModelFiles.def"
#undef TREV_MODEL_FILE
  // DbBeefEntries' KeyGroup and DbMEntries' KeyMachNumber are both on their first field, which
  // matches relate()'s first-field link.
  relate(*m->dbBeefGroupsRelate, *m->dbBeefEntriesRelate, DbBeefEntriesFile::KeyGroup);
  relate(*m->dbMachineRelate, *m->dbMEntriesRelate, DbMEntriesFile::KeyMachNumber);
  relate(*m->dbAmortRelate, *m->dbAEntriesRelate, DbAEntriesFile::KeyNumber);
  relate(*m->statsProjectsRelate, *m->statsEntriesRelate, StatsEntriesFile::KeyNumber);
  t.managers = std::move(m);
}

void DictionaryKill() { modelThread().managers.reset(); }

#define TREV_MODEL_FILE(label, member, conversion)  \
  FileManager& Access##label() {                    \
    DictionaryInit();                               \
    return *modelThread().managers->member##Access; \
  }                                                 \
  RelationManager& Relate##label() {                \
    DictionaryInit();                               \
    return *modelThread().managers->member##Relate; \
  }
#include "core/model/ModelFiles.def"
#undef TREV_MODEL_FILE

// ds_PassHandleForUpgrading runs on every call; the option setup and file registration run only on
// the first.
void RegisterForUpgrading() {
  ds_PassHandleForUpgrading();
  static bool registered = false;
  if (!registered) {
    registered = true;
    ds_SetOption("BadFile", 0);
    ds_AddDriver("Tps", nullptr, 0, nullptr);
    ds_IgnoreDriver("AllFiles", 1);
    ds_SetOption("SPCreate", 1);
    RegisterDataFiles();
  }
}

void RegisterDataFiles() {
  static std::once_flag once;
  // Runs once per process, so the files registered are the file objects of the ModelThread of
  // whichever thread calls first.
  std::call_once(once, [] {
    ModelThread& t = modelThread();
    std::vector<KeyedFile*> order = {
#define TREV_MODEL_FILE(label, member, conversion) &t.member,
#include "core/model/ModelFiles.def"
#undef TREV_MODEL_FILE
    };
    // The upgrade library takes the files in the order of their labels.
    std::sort(order.begin(), order.end(),
              [](const KeyedFile* a, const KeyedFile* b) { return a->decl().label < b->decl().label; });
    // Labels compare byte-wise, so upper case sorts first: "TMasVol" comes before "TabBro" because
    // 'M' is below 'a'.
    for (KeyedFile* f : order) ds_UsingFileEx(f->decl().prefix, f->decl().label, *f, f->decl().version, 0);
  });
}

}  // namespace trev
