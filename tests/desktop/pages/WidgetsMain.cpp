// Widgets need a QApplication; trev_add_gtest runs it offscreen.
#include <gtest/gtest.h>
#include <QApplication>

namespace {
struct App : ::testing::Environment {
  int argc = 1;
  char name[20] = "trev_page_view";
  char* argv[2] = {name, nullptr};
  QApplication* app = nullptr;
  void SetUp() override { app = new QApplication(argc, argv); }
  void TearDown() override { delete app; }
};
[[maybe_unused]] auto* env = ::testing::AddGlobalTestEnvironment(new App);
}  // namespace
