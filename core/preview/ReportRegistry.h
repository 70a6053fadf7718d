#pragma once
// Report definitions known by procedure, for tools that need a report's texts without running
// it (the language file's builder). A definition `make` returns may hold variables that are not
// the run's: read its texts and structure only.
#include <functional>
#include <string>
#include <vector>

#include "runtime/report/ReportDef.h"

namespace trev {

struct RegisteredReport {
  std::string procedure;
  std::function<ReportDef()> make;
};
void registerReportDef(std::string procedure, std::function<ReportDef()> make);
std::vector<RegisteredReport> reportDefinitions();  // by procedure name

struct ReportDefRegistrar {
  ReportDefRegistrar(const char* procedure, std::function<ReportDef()> make) {
    registerReportDef(procedure, std::move(make));
  }
};

}  // namespace trev

#define TREV_REPORT_DEF(proc, ...) \
  static ::trev::ReportDefRegistrar trev_report_def_registrar_##proc(#proc, __VA_ARGS__)
