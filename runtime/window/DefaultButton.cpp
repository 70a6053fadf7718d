/*
 * Marks one button as a window's single default and reports update forms whose OK lacks that mark.
 * makeDefaultButton changes both the window definition's controls and the live control records so
 * they agree, while defaultButtonProblems reads only a definition.
 */
#include "runtime/window/DefaultButton.h"

#include "runtime/values/Strings.h"
#include "runtime/window/WindowState.h"

namespace trev {

// An unknown control or a non-button leaves every mark unchanged.
void makeDefaultButton(Window& w, int control) {
  WindowState& s = w.state();
  const CtlRec* target = s.ctl(control);
  if (!target || target->def.kind != ControlKind::Button) return;
  // One default only: Enter must not depend on which of two marked buttons comes first.
  for (ControlDef& d : s.def.controls()) d.defaultButton = d.number == control;
  for (CtlRec& c : s.ctls) c.def.defaultButton = c.def.number == control;
}

// Only MDI child windows are checked. Equates match without regard to case, and if several buttons
// share one, the last counts. A window missing either button gives no message; otherwise the name
// reads like "\"Customers\" language 2".
std::vector<std::string> defaultButtonProblems(const WindowDef& def, const std::string& caption, int language) {
  if (def.type != WindowType::MdiChild) return {};
  const ControlDef *ok = nullptr, *cancel = nullptr;
  for (const ControlDef& d : def.controls()) {
    if (d.kind != ControlKind::Button) continue;
    if (equalNoCase(d.equate, "?OK")) ok = &d;
    if (equalNoCase(d.equate, "?CANCEL")) cancel = &d;
  }
  if (!ok || !cancel || ok->defaultButton) return {};
  std::string name = "\"" + caption + "\"";
  if (language > 0) name += " language " + std::to_string(language);
  return {name + ": an update form whose OK (?OK) is not its default button: Enter in its fields would not save it"};
}

}  // namespace trev
