#pragma once
// Program procedures on their own threads, drawn by the Qt desktop (offscreen), in a data folder
// of the test's own; every window closed and every thread ended afterwards.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTemporaryDir>
#include <filesystem>
#include <functional>
#include <memory>

#include "core/model/Dictionary.h"
#include "desktop/QtDesktop.h"
#include "runtime/window/Thread.h"
#include "tests/desktop/DesktopTestApp.h"

namespace trev::test {

// Program windows take longer than a widget alone on a busy machine.
inline bool waitForProgram(const std::function<bool()>& pred, int timeoutMs = 5000) { return waitFor(pred, timeoutMs); }

struct QtProgramFixture : ::testing::Test {
  QTemporaryDir data;
  std::filesystem::path before = std::filesystem::current_path();
  std::unique_ptr<QtDesktop> desk;
  WindowId id = 0;

  void SetUp() override {
    app();
    ASSERT_TRUE(data.isValid());
    std::filesystem::current_path(data.path().toStdString());
    desk = std::make_unique<QtDesktop>();
    setDesktop(desk.get());
  }
  void TearDown() override {
    for (WindowId w : desk->windows()) ProgramPort::input(w, {.kind = InputKind::CloseBox});
    waitForProgram([] { return programThreads() == 0; });
    EXPECT_TRUE(joinAll(5000));
    setDesktop(nullptr);
    desk.reset();
    DictionaryKill();
    std::filesystem::current_path(before);
  }
  // The program has taken what was sent and the desktop shows what it answered.
  void idle() {
    for (int i = 0; i < 3; ++i) {
      QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
      settle(5000);
    }
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  }
};

}  // namespace trev::test
