#pragma once
// Runs reports as the program does, on the headless desktop and its page output, in a scratch data folder of the
// test's own (with its own TMPDIR for the page files); whatever the run left open is closed and
// the folder removed afterwards.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "core/lang/Translator.h"
#include "core/model/Dictionary.h"
#include "runtime/report/PageOutput.h"
#include "runtime/report/PageStore.h"
#include "runtime/window/HeadlessDesktop.h"
#include "runtime/window/IniManager.h"
#include "runtime/window/Thread.h"

namespace trev {

class ReportRunFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    namespace fs = std::filesystem;
    dir_ = fs::temp_directory_path() / ("trev-report-" + std::to_string(::getpid()) + "-" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(dir_ / "tmp");
    old_ = fs::current_path();
    fs::current_path(dir_);
    oldTmp_ = std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "";
    setenv("TMPDIR", (dir_ / "tmp").c_str(), 1);
    iniManager().Init(".\\Trev.INI");
    setDesktop(&desk);
    setPageOutput(&output);
  }
  void TearDown() override {
    namespace fs = std::filesystem;
    desk.autoAnswer(button::Cancel);
    while (auto w = desk.newest()) {
      ProgramPort::input(w->snap.id, {.kind = InputKind::CloseBox});
      settle(10000);
    }
    ProgramPort::closeDown();
    EXPECT_TRUE(joinAll(10000));
    setDesktop(nullptr);
    setPageOutput(nullptr);
    // A run's window translation opens the language file once for the process; closed here so
    // that the next test's set-up chooses its own file and language.
    translator().KillTranslation();
    iniManager().Kill();
    DictionaryKill();
    if (oldTmp_.empty())
      unsetenv("TMPDIR");
    else
      setenv("TMPDIR", oldTmp_.c_str(), 1);
    fs::current_path(old_);
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }

  // The pages on disk under the run's temporary folder, in page order: each page of a page
  // store, and any page file of its own (.svg).
  std::vector<std::string> pagesOnDisk() const {
    namespace fs = std::filesystem;
    std::vector<std::string> files, pages;
    for (auto& e : fs::recursive_directory_iterator(dir_ / "tmp"))
      if (e.is_regular_file()) files.push_back(e.path().string());
    std::sort(files.begin(), files.end());
    for (const std::string& f : files) {
      std::vector<std::string> stored = storedPageNames(f);
      if (stored.empty() && fs::path(f).extension() == ".svg") stored.push_back(f);
      pages.insert(pages.end(), stored.begin(), stored.end());
    }
    return pages;
  }

  HeadlessDesktop desk;
  HeadlessPageOutput output;  // the printer and PDF writer of the run
  std::filesystem::path dir_, old_;
  std::string oldTmp_;
};

}  // namespace trev
