#pragma once
// Each test works in a scratch directory on a fresh thread, so every file instance and
// manager of the data model starts anew and is gone when the test ends.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <functional>
#include <thread>

#include "core/model/DataModel.h"
#include "runtime/data/FileTransaction.h"

namespace trev::test {

class ModelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    old_ = std::filesystem::current_path();
    char tmpl[] = "/tmp/trev-model-XXXXXX";
    dir_ = mkdtemp(tmpl);
    std::filesystem::current_path(dir_);
    ErrorManager::instance().setDisplayHook(nullptr);
    ErrorManager::instance().clearRecorded();
  }
  void TearDown() override {
    std::filesystem::current_path(old_);
    std::filesystem::remove_all(dir_);
  }
  static void onThread(const std::function<void()>& fn) {
    std::thread([&] {
      DictionaryInit();
      fn();
      DictionaryKill();
    }).join();
  }
  static std::vector<ShownMessage> messages() { return ErrorManager::instance().recorded(); }
  std::filesystem::path old_, dir_;
};

}  // namespace trev::test
