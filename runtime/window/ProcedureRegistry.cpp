/*
 * Holds procedures and window definitions in one process-wide registry behind a mutex, keyed by
 * the upper-cased name so lookups ignore case. Each procedure entry keeps the name as it was
 * registered, for listing. Registering a name again, in any case, replaces the earlier entry.
 */
#include "runtime/window/ProcedureRegistry.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <mutex>

namespace trev {

namespace {
// Each char is cast to unsigned char first, since toupper of a negative char value is undefined.
std::string nameKey(std::string_view s) {
  std::string k(s);
  for (char& c : k) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return k;
}
// Filled by static registrars before main(); a function-local static avoids the order problem.
struct Registry {
  std::mutex m;
  std::map<std::string, std::pair<std::string, Procedure>> procs;
  std::map<std::string, RegisteredWindow> windows;
};
Registry& registry() {
  static Registry r;
  return r;
}
}  // namespace

void registerProcedure(std::string name, Procedure p) {
  auto& r = registry();
  std::lock_guard l(r.m);
  std::string k = nameKey(name);
  r.procs[k] = {std::move(name), std::move(p)};
}

const Procedure* findProcedure(std::string_view name) {
  auto& r = registry();
  std::lock_guard l(r.m);
  auto it = r.procs.find(nameKey(name));
  // The pointer is into the map; registering other names leaves it valid, as std::map nodes do not
  // move.
  return it == r.procs.end() ? nullptr : &it->second.second;
}

std::vector<std::string> procedureNames() {
  auto& r = registry();
  std::lock_guard l(r.m);
  std::vector<std::string> names;
  // Names are listed as registered and then sorted, so their order follows that spelling, not the
  // upper-cased keys.
  for (auto& [k, v] : r.procs) names.push_back(v.first);
  std::sort(names.begin(), names.end());
  return names;
}

void registerWindowDef(std::string procedure, std::string label, std::function<WindowDef()> make) {
  auto& r = registry();
  std::lock_guard l(r.m);
  std::string k = nameKey(procedure);
  r.windows[k] = RegisteredWindow{std::move(procedure), std::move(label), std::move(make)};
}

std::vector<RegisteredWindow> windowDefinitions() {
  auto& r = registry();
  std::lock_guard l(r.m);
  std::vector<RegisteredWindow> all;
  // Copied in key order, that is by upper-cased procedure name.
  for (auto& [k, w] : r.windows) all.push_back(w);
  return all;
}

}  // namespace trev
