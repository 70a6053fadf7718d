#pragma once
// The user's font override for every window: section "AnyFont" of the program's INI file,
// read by the first window that opens and applied as each window opens.
namespace trev {

// Sets the window frame's font-override steps (opening and closing of every window).
void installFontOverrideHooks();

}  // namespace trev
