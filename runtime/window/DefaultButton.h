#pragma once
// An update form's OK is its default button: Enter in any of its fields (a list or a
// multi-line text aside) presses it, whichever form it is. The window manager makes it so for
// every form before the window opens; the layout check names a form that is not so made.
#include <string>
#include <vector>

#include "runtime/window/Window.h"

namespace trev {

// Makes `control` the window's one default button (drawn so, and pressed by Enter).
void makeDefaultButton(Window& w, int control);

// A tool window with an update form's OK and Cancel ("?OK", "?CANCEL") whose OK is not its
// default button: one message naming the window (`caption`; the language when above 0).
std::vector<std::string> defaultButtonProblems(const WindowDef& def, const std::string& caption, int language = 0);

}  // namespace trev
