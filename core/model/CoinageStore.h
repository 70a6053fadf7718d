#pragma once
// The rows of one coinage window: a DbCoinage file of its own in a private folder, so that two
// coinage windows never see or remove each other's rows, and a window always starts empty,
// also after a crash left an old folder behind. The folder goes when the store does.
#include <memory>
#include <string>

#include "core/model/DbCoinage.h"
#include "runtime/data/FileManager.h"
#include "runtime/data/RelationManager.h"

namespace trev {

class CoinageStore {
 public:
  CoinageStore();
  ~CoinageStore();  // closes and removes the file and its folder
  CoinageStore(const CoinageStore&) = delete;
  CoinageStore& operator=(const CoinageStore&) = delete;

  TypedFile<DbCoinageRecord>& file() { return *file_; }
  FileManager& access() { return *access_; }
  RelationManager& relate() { return *relate_; }
  const std::string& folder() const { return folder_; }

 private:
  std::string folder_;
  FileDecl decl_;
  std::unique_ptr<TypedFile<DbCoinageRecord>> file_;
  std::unique_ptr<FileManager> access_;
  std::unique_ptr<RelationManager> relate_;
  CoinageStore* outer_ = nullptr;  // the store this thread had before (a nested window)
};

// The store of the coinage window running on this thread (what its Print prints); null when none.
CoinageStore* threadCoinageStore();

}  // namespace trev
