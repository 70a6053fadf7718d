#pragma once

namespace trev {

class QtDesktop;

// Lets the skin kit put its style sheets on the Qt desktop's windows and tells it the
// screen's colour depth. Call on the GUI thread before the program starts.
void installQtSkin(QtDesktop& desk);

}  // namespace trev
