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

namespace trev {

void registerProcedure(std::string name, Procedure p);
// Without regard to case; nullptr when unknown.
const Procedure* findProcedure(std::string_view name);
std::vector<std::string> procedureNames();  // sorted

struct ProcedureRegistrar {
  ProcedureRegistrar(const char* name, void (*fn)()) { registerProcedure(name, fn); }
};

}  // namespace trev

#define TREV_PROCEDURE(fn) static ::trev::ProcedureRegistrar trev_procedure_registrar_##fn(#fn, &fn)
#define TREV_PROCEDURE_AS(name, fn) \
  static ::trev::ProcedureRegistrar trev_procedure_registrar_##fn(name, &fn)
