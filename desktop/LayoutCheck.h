#pragma once
#include <QString>
#include <string>
#include <vector>

class QWidget;

namespace trev {

// What a user would see wrong in a window as the Qt desktop draws it: a visible control
// outside its window, group or tab; two visible controls on top of each other (a container
// and what it holds excepted, and controls placed by position or marked as overlays); a
// caption, prompt, radio, button, list heading or message text wider than its widget (elided
// text counts as cut); a list whose columns are wider than it (it scrolls sideways); a control
// that a click at its centre does not reach; an empty row where a hidden control sits; a window
// caption its title bar cannot show whole.
//
// `window` is a tool window as the desktop shows it (its MDI child, its top-level window or
// its WindowView), the frame, or a message box. One message per problem, naming the window,
// the language (when given, above 0), the controls and the sizes. Empty when all is well.
std::vector<std::string> layoutProblems(const QWidget& window, int language = 0);

// Pixels a window must be wide for its title bar to show `caption` whole: the title in the
// title font plus the room of the icon and the buttons.
int captionWidth(const QString& caption);

}  // namespace trev
