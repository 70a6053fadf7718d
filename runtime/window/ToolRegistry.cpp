/*
 * Keeps every tool record in one process-wide map keyed by the upper-cased procedure name, so
 * lookups ignore case, with a mutex around every access. Registering a procedure again replaces
 * its earlier record. Listing copies the records and orders them by menu, then by place.
 */
#include "runtime/window/ToolRegistry.h"

#include <algorithm>
#include <map>
#include <memory>
#include <mutex>

#include "runtime/values/Strings.h"

namespace trev {

namespace {
struct Tools {
  std::mutex m;
  // Records never move once made: findTool hands out pointers to them.
  std::map<std::string, std::unique_ptr<ToolRecord>> byProcedure;  // upper-case procedure
};
Tools& tools() {
  // A function-local static, so the map exists before any static registrar in another file calls
  // registerTool.
  static Tools t;
  return t;
}
}  // namespace

void registerTool(ToolRecord tool) {
  auto& t = tools();
  std::lock_guard l(t.m);
  auto& slot = t.byProcedure[UPPER(tool.procedure)];
  slot = std::make_unique<ToolRecord>(std::move(tool));
}

std::vector<ToolRecord> registeredTools() {
  auto& t = tools();
  std::lock_guard l(t.m);
  std::vector<ToolRecord> all;
  for (const auto& [k, r] : t.byProcedure) all.push_back(*r);
  std::stable_sort(all.begin(), all.end(), [](const ToolRecord& a, const ToolRecord& b) {
    return a.menu != b.menu ? a.menu < b.menu : a.place < b.place;
  });
  return all;
}

const ToolRecord* findTool(std::string_view procedure) {
  auto& t = tools();
  std::lock_guard l(t.m);
  auto it = t.byProcedure.find(UPPER(std::string(procedure)));
  return it == t.byProcedure.end() ? nullptr : it->second.get();
}

}  // namespace trev
