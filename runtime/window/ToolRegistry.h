#pragma once
// The tools of the frame. A tool registers itself beside its procedure, at namespace scope:
//
//   TREV_TOOL(Loans, {.menu = "?FINANCIAL", .place = 2, .equate = "?FINANCIALLOANS", .text = "Loans",
//                     .textAf = "Lenings", .toolbar = 6, .icon = "Line01m.ico", .tip = "Loans",
//                     .tipAf = "Lenings", .help = "financial"});
//
// The frame makes its menu item and toolbar button from the record; the language file takes
// their texts from it, and the checks and the screenshots find the tool through it. Records
// live in the libraries linked whole for their procedures (trev_register_procedures), so the
// linker keeps them as it keeps the procedures.
#include <string>
#include <string_view>
#include <vector>

namespace trev {

struct ToolRecord {
  std::string procedure;  // started on a new thread; the macro fills it in
  std::string menu;       // the equate of the frame's menu that holds the item ("?FINANCIAL")
  int place = 0;          // its place among that menu's entries, the frame's own submenus included
  std::string equate;     // the item's ("?FINANCIALLOANS")
  std::string text, textAf;
  int toolbar = 0;  // its button's place on the toolbar (1, 2, ...); 0: no button
  std::string icon, tip, tipAf;
  std::string help;                // the anchor of its section in the help files
  std::vector<std::string> files;  // the labels of the data files it keeps records in
};

void registerTool(ToolRecord tool);
// Every registered tool, by menu and place.
std::vector<ToolRecord> registeredTools();
// Without regard to case; nullptr when no tool starts that procedure.
const ToolRecord* findTool(std::string_view procedure);

struct ToolRegistrar {
  ToolRegistrar(const char* procedure, ToolRecord tool) {
    tool.procedure = procedure;
    registerTool(std::move(tool));
  }
};

}  // namespace trev

#define TREV_TOOL(proc, ...) \
  static ::trev::ToolRegistrar trev_tool_registrar_##proc(#proc, ::trev::ToolRecord __VA_ARGS__)
