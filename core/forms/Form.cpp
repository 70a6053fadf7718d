/*
 * Implements the form kit's shared helpers: the current language with English as fallback, a
 * bilingual OK box, builders that put a prompt and its field on one grid row, and a lookup of a
 * control's caption so both can be shown or hidden together. FormManager turns Enter into an
 * Accepted event on a button, so OnAccepted runs calculate() once the base accept pass is benign.
 */
#include "core/forms/Form.h"

namespace trev {

int currentLanguage() {
  const auto& get = frameHooks().getLanguage;
  // 1, English, when the frame gives no language hook.
  return get ? get() : 1;
}

void tell(std::string_view afrikaans, std::string_view english) {
  message(bilingual(currentLanguage(), afrikaans, english), {}, icon::None, button::Ok);
}

Ctl promptedEntry(WindowDef& w, int row, std::string_view caption, std::string_view var, Var v,
                  std::string_view picture) {
  w.prompt(caption).equate("?" + std::string(var) + ":PROMPT").at(row, 0);
  return w.entry(var, v, picture).at(row, 1);
}

Ctl promptedString(WindowDef& w, int row, std::string_view caption, std::string_view var, Var v,
                   std::string_view picture) {
  return promptedString(w, row, "?" + std::string(var) + ":PROMPT", caption, var, v, picture);
}

Ctl promptedString(WindowDef& w, int row, std::string_view promptEquate, std::string_view caption, std::string_view var,
                   Var v, std::string_view picture) {
  w.prompt(caption).equate(promptEquate).at(row, 0);
  return w.string(var, v, picture).at(row, 1);
}

int captionOf(const WindowDef& w, int control) {
  const ControlDef* c = w.find(control);
  if (!c || c->layout.row < 0) return 0;
  // Takes the nearest prompt to the left: with prompts at columns 0 and 2 and the control at 3,
  // the one at column 2 wins.
  int best = 0, bestColumn = -1;
  for (const ControlDef& p : w.controls())
    if (p.kind == ControlKind::Prompt && p.parent == c->parent && p.layout.row == c->layout.row &&
        p.layout.column < c->layout.column && p.layout.column > bestColumn) {
      best = p.number;
      bestColumn = p.layout.column;
    }
  return best;
}

void showControl(Window& w, int control, bool visible) {
  if (visible)
    w.unhide(control);
  else
    w.hide(control);
}

void showRow(Window& w, int control, bool visible) {
  showControl(w, control, visible);
  // The caption follows only when there is one; 0 means none.
  if (int prompt = captionOf(w.def(), control)) showControl(w, prompt, visible);
}

void calculateButtons(WindowDef& w, int row, int column, int& calculate, int& exit, std::string_view exitCaption,
                      std::string_view calculateEquate, std::string_view exitEquate) {
  calculate = w.button("Calculate").equate(calculateEquate).icon("Calc.ico").at(row, column);
  exit = w.button(exitCaption).equate(exitEquate).icon("Exit03.ico").at(row, column + 1);
}

int FormManager::OnAccepted(int control) {
  int level = WindowManager::OnAccepted(control);
  if (level != level::Benign) return level;
  // A control of 0 never runs calculate(), even when OKCONTROL is 0.
  if (control && control == OKCONTROL) calculate();
  return level::Benign;
}

void FormManager::SetAlertKeys() {
  WindowManager::SetAlertKeys();
  // Enter must be an alert key for OnAlertKey to receive it.
  window.alert(key::Enter);
}

int FormManager::OnAlertKey(int control, int keycode) {
  if (keycode != key::Enter) return WindowManager::OnAlertKey(control, keycode);
  const ControlDef* d = window.def().find(control);
  int pressed = d && d->kind == ControlKind::Button ? control : OKCONTROL;
  // A Calculate that is hidden or disabled (a chain's last window) is not pressed by a key either.
  if (pressed && !window.isHidden(pressed) && !window.isDisabled(pressed)) window.post(ev::Accepted, pressed);
  return level::Benign;
}

}  // namespace trev
