#include "core/frame/HelpFile.h"

#include <mutex>

namespace trev {

namespace {
std::mutex m;  // the desktop's viewer may be installed while program threads run
std::string file;
HelpViewer viewer;
}  // namespace

void HELP(const std::string& f) {
  std::lock_guard l(m);
  file = f;
}

std::string HelpFileName() {
  std::lock_guard l(m);
  return file;
}

void ShowHelp(HelpCommand command) {
  HelpViewer v;
  std::string f;
  {
    std::lock_guard l(m);
    v = viewer;
    f = file;
  }
  if (v) v(f, command);
}

void setHelpViewer(HelpViewer v) {
  std::lock_guard l(m);
  viewer = std::move(v);
}

}  // namespace trev
