#pragma once
// Keeps a resizable window's controls placed by position in step with its size: each control
// keeps its distance to the window's edges it is anchored to, and may grow with the window.
// Positions and sizes are in dialog units, measured against the window's designed size.
#include <map>
#include <utility>

namespace trev {

class Window;

class WindowResizer {
 public:
  // How a control follows the window.
  enum Anchor : unsigned {
    Stay = 0,         // keeps its left and top distance
    Right = 1,        // keeps its distance to the right edge
    Bottom = 2,       // keeps its distance to the bottom edge
    Nearest = 4,      // keeps its distance to the nearer edge across and down
    GrowWidth = 8,    // its width grows with the window's
    GrowHeight = 16,  // its height grows with the window's
  };

  virtual ~WindowResizer() = default;

  // Every control placed by position is anchored by `Nearest` unless given a strategy; with
  // keepMinimum the window's designed size is its smallest.
  void Init(Window& w, int strategy = 1, bool keepMinimum = true);
  void SetStrategy(int control, unsigned anchors);
  // The strategy codes window definitions give (position code, size code): 1028 stays left and
  // top, 516 keeps left and bottom, 1026 and 514 the nearer edges; size 3 keeps the size, 12
  // grows both ways, 9 grows the height.
  void SetStrategy(int control, int positionCode, int sizeCode);
  static unsigned anchorsOf(int positionCode, int sizeCode);

  // Places every control for the window's current size; called once at opening and after every
  // size change. An override may place more, after calling this one.
  virtual void Resize();

  // How much wider and taller the window is than designed (never below 0 with keepMinimum).
  std::pair<int, int> growth() const;

 private:
  Window* w_ = nullptr;
  bool keepMinimum_ = true;
  int designWidth_ = 0, designHeight_ = 0;
  std::map<int, unsigned> anchors_;
  struct Placed {
    int x, y, width, height;
  };
  std::map<int, Placed> designed_;  // as the definition places them, taken at Init
};

}  // namespace trev
