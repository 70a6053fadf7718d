#include "core/model/CoinageStore.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace trev {

namespace {
thread_local CoinageStore* current = nullptr;
}

CoinageStore::CoinageStore() : decl_(DbCoinageFile::declaration()) {
  std::error_code ec;
  std::string pattern = (std::filesystem::temp_directory_path(ec) / "trev-coinage-XXXXXX").string();
  // mkdtemp makes the folder readable by its owner only.
  if (char* made = ::mkdtemp(pattern.data())) folder_ = made;
  // Without its folder the file cannot be made, and opening it reports that.
  decl_.physicalName = (folder_.empty() ? pattern : folder_) + "/DbCoinage";
  decl_.nameVariable = nullptr;
  file_ = std::make_unique<TypedFile<DbCoinageRecord>>(decl_);
  access_ = std::make_unique<FileManager>(*file_);
  relate_ = std::make_unique<RelationManager>(*access_);
  outer_ = current;
  current = this;
}

CoinageStore::~CoinageStore() {
  current = outer_;
  relate_.reset();
  access_.reset();
  if (file_->isOpen()) file_->close();
  file_->remove();
  file_.reset();
  if (!folder_.empty()) {
    std::error_code ec;
    // Only what this store made: its file, SQLite's journal beside it, the data layer's lock
    // file for a folder with data files in it, the folder.
    for (const char* leftover : {"/DbCoinage.tps", "/DbCoinage.tps-journal", "/Trev.lck"})
      std::filesystem::remove(folder_ + leftover, ec);
    std::filesystem::remove(folder_, ec);
  }
}

CoinageStore* threadCoinageStore() { return current; }

}  // namespace trev
