/*
 * Drives a graph control from the program side: the zoom and pairs live in the control's text and
 * rows, and a right-click menu either changes the zoom or asks the desktop for an output through
 * prop::GraphOutput. Each request's kind and path are kept so that a later kGraphOutputFailed
 * report can be told to the user by kind.
 */
#include "runtime/window/GraphManager.h"

#include <algorithm>
#include <filesystem>

#include "runtime/window/GraphScale.h"
#include "runtime/window/WindowManager.h"

namespace trev {

namespace {
int language() {
  const FrameHooks& h = frameHooks();
  // Without a language hook the English texts are used; language 2 picks the Afrikaans ones.
  return h.getLanguage ? h.getLanguage() : 1;
}
}  // namespace

GraphManager::GraphManager(Window& w, int control) : window_(w), control_(control), zoom_(kGraphZoomDefault) {
  // Writes the starting zoom into the control's text, so the desktop draws at 100 from the start.
  setZoom(kGraphZoomDefault);
}

void GraphManager::setPoints(std::vector<std::vector<std::string>> rows) { window_.setRows(control_, std::move(rows)); }

void GraphManager::setZoom(int percent) {
  zoom_ = std::clamp(percent, kGraphZoomMin, kGraphZoomMax);
  window_.setText(control_, std::to_string(zoom_));
}

void GraphManager::zoomIn() { setZoom(zoom_ + kGraphZoomStep); }
void GraphManager::zoomOut() { setZoom(zoom_ - kGraphZoomStep); }

bool GraphManager::TakeEvent() {
  if (window_.field() != control_) return false;
  if (window_.event() != ev::MouseDown) return false;
  // A failure report arrives as a mouse-down on the graph carrying this code in place of a mouse
  // button.
  if (window_.keycode() == kGraphOutputFailed) {
    tellFailure();
    return true;
  }
  if (window_.keycode() != key::MouseRight) return true;  // a left click runs no command
  // The popup returns the 1-based entry chosen; any other value runs nothing.
  switch (popup("Zoom Out|Zoom In|Copy|Save As...|Print Graph")) {
    case 1: zoomOut(); break;
    case 2: zoomIn(); break;
    case 3: copy(); break;
    case 4: saveAs(); break;
    case 5: print(); break;
    default: break;
  }
  return true;
}

void GraphManager::copy() { output("copy"); }

void GraphManager::saveAs() {
  FileDialogArgs a;
  a.title = "Save As...";
  a.filterDescription = "PNG";
  a.filterPattern = "*.png";
  a.kind = ModalKind::FileSave;
  std::string path = fileDialog(a);
  if (path.empty()) return;
  std::filesystem::path p(path);
  // Only a missing extension gets .png: "chart" becomes chart.png, while "chart.jpg" stays as it
  // is.
  if (p.extension().empty()) p += ".png";
  std::error_code ec;
  // With an error code, a check that fails counts as no file, so nothing is asked.
  if (std::filesystem::exists(p, ec)) {
    const bool afrikaans = language() == 2;
    const std::string text = afrikaans ? "Die lêer " + p.string() + " bestaan reeds.|Vervang dit?"
                                       : "The file " + p.string() + " already exists.|Replace it?";
    if (message(text, "Save As...", icon::Question, button::Yes | button::No, button::No) != button::Yes) return;
  }
  output("save|" + p.string());
}

void GraphManager::print() {
  if (!printerDialog("Print Graph")) return;
  if (!currentPrintFile().empty())
    output("printfile|" + currentPrintFile());
  else
    output("print|" + currentPrinter());
}

void GraphManager::tellFailure() {
  const bool afrikaans = language() == 2;
  if (lastKind_ == "save")
    message(afrikaans ? "Die grafiek kon nie as " + lastPath_ + " gestoor word nie."
                      : "The graph could not be saved as " + lastPath_ + ".",
            "Save As...", icon::Exclamation);
  else if (lastKind_ == "print" || lastKind_ == "printfile")
    message(afrikaans ? "Die grafiek kon nie gedruk word nie." : "The graph could not be printed.", "Print Graph",
            icon::Exclamation);
}

void GraphManager::output(const std::string& what) {
  lastKind_ = what.substr(0, what.find('|'));
  // "save|C:\a.png" gives kind save and path C:\a.png; "copy" gives kind copy and an empty path.
  // The counter makes each sent text differ, e.g. "3|copy", so a repeated command is made again.
  lastPath_ = what.find('|') == std::string::npos ? std::string() : what.substr(what.find('|') + 1);
  window_.setProp(control_, prop::GraphOutput, std::to_string(++outputs_) + "|" + what);
}

}  // namespace trev
