// A fresh directory per test, made the current directory and removed afterwards.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

// Each test gets its own mkdtemp directory as the current directory, so relative paths land inside
// it. TearDown returns to the previous directory, then removes the whole tree.
class TempDirTest : public ::testing::Test {
 public:
  void SetUp() override {
    char tmpl[] = "/tmp/fenlu32-test-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir_ = tmpl;
    previous_ = std::filesystem::current_path();
    std::filesystem::current_path(dir_);
  }
  void TearDown() override {
    std::filesystem::current_path(previous_);
    std::filesystem::remove_all(dir_);
  }

  std::string path(const std::string& name) const { return (dir_ / name).string(); }

  void write(const std::string& name, const std::string& contents) const {
    std::ofstream(dir_ / name, std::ios::binary) << contents;
  }
  std::string read(const std::string& name) const {
    std::ifstream in(dir_ / name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  bool exists(const std::string& name) const {
    // Uses symlink_status, so a dangling link still counts as existing.
    return std::filesystem::exists(std::filesystem::symlink_status(dir_ / name));
  }

  std::filesystem::path dir_;
  std::filesystem::path previous_;
};
