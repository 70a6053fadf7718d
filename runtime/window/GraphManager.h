#pragma once
// The program's side of a graph control: its pairs (the control's rows, "X|Y" in plain
// two-place text), its zoom (the control's text, in percent) and its pop-up menu. The window
// hands every event to it after its own handling; TakeEvent says whether the event was the
// graph's. A left click does nothing; a right click opens the menu:
//   "Zoom Out", "Zoom In"  the zoom down or up by 25, within 25 to 400
//   "Copy"                 the graph as an image on the clipboard
//   "Save As..."           the graph as a PNG file (replacing a file is confirmed)
//   "Print Graph"          the printer dialog, then one page
// The desktop makes the image, the file and the page from what it draws (prop::GraphOutput)
// and reports one it could not make (kGraphOutputFailed), which is told to the user.
#include <string>
#include <vector>

#include "runtime/window/Window.h"

namespace trev {

class GraphManager {
 public:
  GraphManager(Window& w, int control);

  void setPoints(std::vector<std::vector<std::string>> rows);
  int zoom() const { return zoom_; }
  void setZoom(int percent);  // kept within 25 to 400

  bool TakeEvent();  // the window's current event

  // The menu's commands.
  void zoomIn();
  void zoomOut();
  void copy();
  void saveAs();
  void print();

 private:
  void output(const std::string& what);
  void tellFailure();  // the desktop could not make the last output
  Window& window_;
  int control_;
  int zoom_;
  int outputs_ = 0;
  std::string lastKind_, lastPath_;
};

}  // namespace trev
