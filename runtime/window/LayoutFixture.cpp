/*
 * Keeps fixtures in one process-wide map, guarded by a mutex and keyed by the upper-cased
 * procedure name, so static registrars and later lookups from any thread agree without regard to
 * case. layoutOpen asks that map first and falls back to the procedure registry.
 */
#include "runtime/window/LayoutFixture.h"

#include <map>
#include <mutex>

#include "runtime/values/Strings.h"
#include "runtime/window/ProcedureRegistry.h"

namespace trev {

namespace {
struct Fixtures {
  std::mutex m;
  std::map<std::string, LayoutFixture> byName;  // upper-case name
};
Fixtures& fixtures() {
  static Fixtures f;
  return f;
}
}  // namespace

void registerLayoutFixture(std::string procedure, LayoutFixture fixture) {
  auto& f = fixtures();
  std::lock_guard l(f.m);
  f.byName[UPPER(procedure)] = std::move(fixture);
}

std::optional<LayoutFixture> findLayoutFixture(std::string_view procedure) {
  auto& f = fixtures();
  std::lock_guard l(f.m);
  auto it = f.byName.find(UPPER(std::string(procedure)));
  if (it == f.byName.end()) return std::nullopt;
  // A copy is returned, so the caller holds the fixture after the lock is let go.
  return it->second;
}

LayoutOpen layoutOpen(std::string_view name) {
  const std::optional<LayoutFixture> fixture = findLayoutFixture(name);
  // openedBy is checked before open, so a fixture with both is shown through the named procedure's
  // run and its own open is not used.
  if (fixture && !fixture->openedBy.empty()) return LayoutOpen::OpenedBy;
  if (fixture && fixture->open) return LayoutOpen::Fixture;
  return findProcedure(name) ? LayoutOpen::Start : LayoutOpen::Missing;
}

}  // namespace trev
