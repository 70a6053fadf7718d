#pragma once
#include <string>
#include <vector>

#include "runtime/window/WindowDef.h"

namespace trev {

// What a menu item or toolbar button of the frame does.
struct FrameAction {
  std::string equate;     // "?FINANCIALLOANS", "?BUTTON8"
  std::string procedure;  // started on a new thread; "" for the frame's own actions
};

// The frame's window definition. Items and buttons whose procedure is not in the program
// are hidden, and so is a menu left without a visible item. `actions` receives what each
// item and button starts.
WindowDef appFrameDef(std::vector<FrameAction>& actions);

// The frame's lowest control number: the last toolbar button.
constexpr int kLastFrameControl = -72;

}  // namespace trev
