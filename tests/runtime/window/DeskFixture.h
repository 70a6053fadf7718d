#pragma once
// Runs procedures on program threads against the headless desktop and waits for rest.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "runtime/window/HeadlessDesktop.h"
#include "runtime/window/IniManager.h"
#include "runtime/window/Thread.h"

namespace trev {

inline UserInput ui(InputKind k, int control = 0) {
  UserInput in;
  in.kind = k;
  in.control = control;
  return in;
}

class DeskFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = std::filesystem::temp_directory_path() / ("trev-window-" + std::to_string(::getpid()) + "-" +
                                                     ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(dir_);
    old_ = std::filesystem::current_path();
    std::filesystem::current_path(dir_);
    iniManager().Init(".\\Trev.INI");
    setDesktop(&desk);
  }
  void TearDown() override {
    desk.autoAnswer(button::Cancel);
    for (const auto& m : desk.pendingModals()) desk.answer(m.id, ModalAnswer{button::Cancel, 0, {}});
    ProgramPort::closeDown();
    EXPECT_TRUE(joinAll(10000)) << "program threads did not end";
    setDesktop(nullptr);
    iniManager().Kill();
    std::filesystem::current_path(old_);
    // A program thread's own transaction file goes as the thread finishes, which may be while
    // this walks the folder: try again rather than fail on a file that just went.
    std::error_code ec;
    for (int i = 0; i < 50 && (std::filesystem::remove_all(dir_, ec), ec); ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_FALSE(ec) << ec.message();
  }
  void rest() { ASSERT_TRUE(settle(10000)) << "program threads did not come to rest"; }
  // Input to the newest window as the desktop would send it.
  void input(UserInput in) {
    auto w = desk.newest();
    ASSERT_TRUE(w.has_value());
    ProgramPort::input(w->snap.id, in);
    rest();
  }
  void press(int control) { input(ui(InputKind::Press, control)); }
  void type(int control, std::string text) {
    UserInput in = ui(InputKind::Text, control);
    in.text = std::move(text);
    in.code = key::Tab;
    input(in);
  }
  std::string shows(int control) {
    auto w = desk.newest();
    return w ? w->control(control)->text : std::string("<no window>");
  }
  void answer(int button) {
    auto m = desk.pendingModal();
    ASSERT_TRUE(m.has_value()) << "no modal request";
    desk.answer(m->id, ModalAnswer{button, 0, {}});
    rest();
  }

  HeadlessDesktop desk;
  std::filesystem::path dir_, old_;
};

}  // namespace trev
