#pragma once
// Runs a driver script against the headless desktop: one command per line, "#" comments.
#include <filesystem>
#include <iosfwd>
#include <optional>
#include <string>

#include "runtime/window/HeadlessDesktop.h"

namespace trev {

struct ScriptResult {
  int passed = 0;
  int failed = 0;
};

class Script {
 public:
  // `name` prefixes failure lines; `folder` is where `copy` finds fixtures. The process's
  // current directory is the data directory.
  Script(HeadlessDesktop& desk, std::string name, std::filesystem::path folder, std::ostream& out);
  ScriptResult run(std::istream& in);
  // One line; returns false when it failed.
  bool line(int number, const std::string& text);
  // Ends what is still running: answers open dialogs, closes every window.
  void shutdown();
  const ScriptResult& result() const { return result_; }

 private:
  bool fail(const std::string& why);
  bool check(bool ok, const std::string& why);
  bool settled();
  std::optional<ShownWindow> current();
  std::optional<ShownWindow> windowWith(const std::string& equate, int& number);
  void send(const ShownWindow& w, const UserInput& in);
  bool reachable(const ShownWindow& w);

  HeadlessDesktop& desk_;
  std::string name_;
  std::filesystem::path folder_;
  std::ostream& out_;
  ScriptResult result_;
  int lineNo_ = 0;
  std::string lineText_;
  WindowId picked_ = 0;
  std::uint64_t pickedAt_ = 0;
};

}  // namespace trev
