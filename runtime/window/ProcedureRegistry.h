#pragma once
// Procedures known by name, for the frame's menus and the driver's `start PROC`.
// A library makes its procedures known with TREV_PROCEDURE at namespace scope:
//
//   void Loans();
//   TREV_PROCEDURE(Loans);
//
// and its CMakeLists.txt calls trev_register_procedures(<library>) so that the programs
// that start procedures by name link it whole (static registrars are kept).
#include <string>
#include <string_view>
#include <vector>

#include "runtime/window/Thread.h"
#include "runtime/window/WindowDef.h"

namespace trev {

void registerProcedure(std::string name, Procedure p);
// Without regard to case; nullptr when unknown.
const Procedure* findProcedure(std::string_view name);
std::vector<std::string> procedureNames();  // sorted

struct ProcedureRegistrar {
  ProcedureRegistrar(const char* name, void (*fn)()) { registerProcedure(name, fn); }
};

// Window definitions known by procedure, for tools that need a window's texts without
// running it (the language file's builder). The definitions `make` returns may hold
// variables that no longer exist: read texts and structure only, never the variables.
struct RegisteredWindow {
  std::string procedure;
  std::string label;  // the translator's window label ("FormWindow")
  std::function<WindowDef()> make;
};
void registerWindowDef(std::string procedure, std::string label, std::function<WindowDef()> make);
std::vector<RegisteredWindow> windowDefinitions();  // by procedure name

struct WindowDefRegistrar {
  WindowDefRegistrar(const char* procedure, const char* label, std::function<WindowDef()> make) {
    registerWindowDef(procedure, label, std::move(make));
  }
};

}  // namespace trev

#define TREV_WINDOW_DEF(proc, label, ...) \
  static ::trev::WindowDefRegistrar trev_window_def_registrar_##proc(#proc, label, __VA_ARGS__)

#define TREV_PROCEDURE(fn) static ::trev::ProcedureRegistrar trev_procedure_registrar_##fn(#fn, &fn)
#define TREV_PROCEDURE_AS(name, fn) static ::trev::ProcedureRegistrar trev_procedure_registrar_##fn(name, &fn)
