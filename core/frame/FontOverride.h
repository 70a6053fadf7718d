#pragma once
// The user's font override for every window: section "AnyFont" of the program's INI file,
// read by the first window that opens and applied as each window opens.
namespace trev {

// Sets the window frame's font-override steps (opening and closing of every window).
void installFontOverrideHooks();
// The program's font override as it starts: its defaults (the user's choice is read once, when
// the first window opens) and the hooks. The program's start-up and its checks share it.
void startFontOverride();

}  // namespace trev
