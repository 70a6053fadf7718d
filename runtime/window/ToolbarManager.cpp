/*
 * Routes toolbar buttons to a navigation target. Bind maps a control number to a vcr action.
 * TakeAccepted offers that action to the current target, with ThreadVcrRequest set only for that
 * call. The first target added becomes current, and Kill forgets the window, the targets and the
 * bindings.
 */
#include "runtime/window/ToolbarManager.h"

#include <algorithm>

#include "runtime/window/Thread.h"
#include "runtime/window/Window.h"

namespace trev {

void ToolbarManager::Init(Window& w) { w_ = &w; }

void ToolbarManager::AddTarget(ToolbarTarget* t) {
  if (std::find(targets_.begin(), targets_.end(), t) == targets_.end()) targets_.push_back(t);
  if (!current_) current_ = t;
}

void ToolbarManager::Bind(int control, int action) { bound_[control] = action; }

bool ToolbarManager::TakeAccepted(int control) {
  auto it = bound_.find(control);
  if (it == bound_.end() || !w_) return false;
  ThreadVcrRequest = it->second;
  bool taken = current_ && current_->TakeToolbar(*w_, it->second);
  ThreadVcrRequest = 0;
  return taken;
}

void ToolbarManager::Kill() {
  targets_.clear();
  current_ = nullptr;
  bound_.clear();
  w_ = nullptr;
}

}  // namespace trev
