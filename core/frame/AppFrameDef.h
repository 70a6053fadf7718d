#pragma once
#include <string>
#include <vector>

#include "runtime/window/ToolRegistry.h"
#include "runtime/window/WindowDef.h"

namespace trev {

// What a menu item or toolbar button of the frame does.
struct FrameAction {
  std::string equate;     // "?FINANCIALLOANS", "?BUTTON8"
  std::string procedure;  // started on a new thread; "" for the frame's own actions
};

// The frame's window definition: its own items, and an item and a button for each registered
// tool (runtime/window/ToolRegistry.h) where its record places them. A menu left without a
// visible item is hidden, and so is a separator with none after it. `actions` receives what
// each item and button starts.
WindowDef appFrameDef(std::vector<FrameAction>& actions);

// What is wrong with these tool records as the frame places them: a menu the frame lacks, two
// entries at one place, two buttons at one toolbar place or a gap, an item without text, a
// procedure not in the program. One line each; none when the frame can show them all.
std::vector<std::string> toolProblems(const std::vector<ToolRecord>& tools);

}  // namespace trev
