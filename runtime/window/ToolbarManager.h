#pragma once
// The class library's toolbar manager: the toolbar's navigation buttons act on a target
// (a form or a browse) by setting the thread's VCR request and posting to its window.
#include <map>
#include <vector>

namespace trev {

class Window;

// Navigation requests carried in ThreadVcrRequest.
namespace vcr {
constexpr int None = 0, Top = 1, PageUp = 2, Up = 3, Locate = 4, Down = 5, PageDown = 6, Bottom = 7, Insert = 8,
              Change = 9, Delete = 10, Select = 11, History = 12, Help = 13;
}

class ToolbarTarget {
 public:
  virtual ~ToolbarTarget() = default;
  // A toolbar action for this target; true when taken.
  virtual bool TakeToolbar(Window& w, int action) = 0;
};

class ToolbarManager {
 public:
  void Init(Window& w);
  void AddTarget(ToolbarTarget* t);
  // The toolbar control `control` stands for `action` (vcr::).
  void Bind(int control, int action);
  // Called for every Accepted event; true when it was a bound toolbar button (taken).
  bool TakeAccepted(int control);
  void Kill();

 private:
  Window* w_ = nullptr;
  std::vector<ToolbarTarget*> targets_;
  ToolbarTarget* current_ = nullptr;
  std::map<int, int> bound_;
};

}  // namespace trev
