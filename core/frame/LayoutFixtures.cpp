// How the layout check and the screenshots open this folder's windows that cannot simply be
// started by name (runtime/window/LayoutFixture.h), and the records they show. Compiled into
// the fixture library that only those programs link, never into the program itself.
#include "runtime/window/LayoutFixture.h"

namespace trev {

// The first start asks for the first account; the frame follows.
TREV_LAYOUT_FIXTURE(ProgramMain, {.steps = {{"?USERNAME", "boer"},
                                            {"?PASSWORD", "Skerm-Skoot-2025"},
                                            {"?REPEAT", "Skerm-Skoot-2025"},
                                            {"?OK", ""}}});

// The frame opens in the start-up's run.
TREV_LAYOUT_FIXTURE(Main, {.openedBy = "ProgramMain"});

}  // namespace trev
