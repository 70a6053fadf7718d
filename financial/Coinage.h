#pragma once
// The coinage tool's windows: Change splits amounts into notes and coins; Note, started from it
// on a thread of its own, chooses the denominations that take part.

namespace trev {

void Change();
void Note();

}  // namespace trev
