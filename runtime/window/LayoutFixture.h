#pragma once
// What the layout check and the screenshots need to open a window that cannot simply be
// started by name: a procedure that takes arguments, wants a record in its buffer or is only
// ever called by another window. It registers a fixture beside its definition:
//
//   TREV_LAYOUT_FIXTURE(PayInput, {.open = [] { PayInput(3, 0, 0, 1000, 600, 1); }});
//
// A registered window (a procedure or a window definition) without a fixture is opened by
// starting its procedure with no arguments; a window definition that is no procedure and has
// no fixture cannot be opened, and the check says so.
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace trev {

// One thing a user does before the window shows (a login's name typed, its OK pressed).
struct LayoutStep {
  std::string equate;  // in whichever open window has it
  std::string text;    // typed into the control; empty: the control is pressed
};

struct LayoutFixture {
  // Runs in the fresh data directory before anything opens (files, records, settings).
  std::function<void()> data;
  // Runs on a new program thread and opens the window as its caller would; empty: the
  // procedure of the same name is started.
  std::function<void()> open;
  // Done in order once the first windows are open; the window is checked after them.
  std::vector<LayoutStep> steps;
  // A window that only ever opens as part of another procedure's run (the frame opens in
  // the start-up's run): that procedure's run shows it.
  std::string openedBy;
};

void registerLayoutFixture(std::string procedure, LayoutFixture fixture);
// Without regard to case.
std::optional<LayoutFixture> findLayoutFixture(std::string_view procedure);

// How the layout check opens a registered window.
enum class LayoutOpen {
  Start,     // its procedure, started by name with no arguments
  Fixture,   // its fixture's open
  OpenedBy,  // the run of the procedure its fixture names
  Missing,   // no way: a window definition that is no procedure, without a fixture
};
LayoutOpen layoutOpen(std::string_view name);

struct LayoutFixtureRegistrar {
  LayoutFixtureRegistrar(const char* procedure, LayoutFixture fixture) {
    registerLayoutFixture(procedure, std::move(fixture));
  }
};

}  // namespace trev

#define TREV_LAYOUT_FIXTURE(proc, ...) \
  static ::trev::LayoutFixtureRegistrar trev_layout_fixture_registrar_##proc(#proc, __VA_ARGS__)
