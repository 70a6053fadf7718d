#pragma once

namespace trev {

// The application frame: menus, toolbar and status bar from which every tool starts on a
// thread of its own. Runs on the first thread until the user closes it (or the login is
// cancelled or refused); its response goes to ThreadResponse.
void Main();

}  // namespace trev
