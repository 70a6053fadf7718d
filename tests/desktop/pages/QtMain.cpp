// Painting and printing need a QGuiApplication; trev_add_gtest runs it offscreen.
#include <gtest/gtest.h>
#include <QGuiApplication>

namespace {
struct App : ::testing::Environment {
  int argc = 1;
  char name[16] = "trev_pages";
  char* argv[2] = {name, nullptr};
  QGuiApplication* app = nullptr;
  void SetUp() override { app = new QGuiApplication(argc, argv); }
  void TearDown() override { delete app; }
};
[[maybe_unused]] auto* env = ::testing::AddGlobalTestEnvironment(new App);
}  // namespace
