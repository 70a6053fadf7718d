#pragma once
#include <QPointer>
#include <QSize>
#include <QString>
#include <QWidget>
#include <string>
#include <vector>

namespace trev {

// What a user would see wrong in a window as the Qt desktop draws it: a visible control
// outside its window, group or tab; two visible controls on top of each other (a container
// and what it holds excepted, and controls placed by position or marked as overlays); a
// caption, prompt, radio, button, list heading or message text wider than its widget (elided
// text counts as cut); a list whose columns are wider than it (it scrolls sideways); a control
// that a click at its centre does not reach; a control drawn elsewhere than the window's layout
// model places it (a widget the Qt side moved or sized on its own); a window
// caption its title bar cannot show whole.
//
// `window` is a tool window as the desktop shows it (its MDI child, its top-level window or
// its WindowView), the frame, or a message box. One message per problem, naming the window,
// the language (when given, above 0), the controls and the sizes. Empty when all is well.
std::vector<std::string> layoutProblems(const QWidget& window, int language = 0);

// Typing into a field never changes a window's size: the sizes of the windows taken before the
// keys, then one message for each window whose size they changed.
class SizeWatch {
 public:
  void take(const std::vector<QWidget*>& windows);
  std::vector<std::string> changedBy(const QString& what) const;

 private:
  std::vector<std::pair<QPointer<QWidget>, QSize>> sizes_;
};

// Pixels a window must be wide for its title bar to show `caption` whole: the title in the
// title font plus the room of the icon and the buttons.
int captionWidth(const QString& caption);

}  // namespace trev
