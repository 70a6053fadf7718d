// Two views of what the driver's desktop shows, as window captions a script can check
// exactly: scripts cannot otherwise see that a menu is missing, nor a message box's caption
// and icon.
#include <string>

#include "runtime/window/HeadlessDesktop.h"
#include "runtime/window/ProcedureRegistry.h"
#include "runtime/window/Window.h"

namespace trev {
namespace {

void standIn(const std::string& caption, const std::string& procedure) {
  WindowDef d(caption);
  d.button("Close").equate("?CLOSE").standard("close");
  Window w(d, procedure);
  w.open();
  while (w.accept()) {
  }
}

HeadlessDesktop* headless() { return shownRecord(); }

// The frame's menus with a ticked item, found by what they show rather than by equate so
// that a menu made under another name still counts, each with all its items:
// "Tick menus: none" or "Tick menus: Language: English|Afrikaans".
void ShowTickMenus() {
  std::string menus;
  if (HeadlessDesktop* d = headless())
    for (const ShownWindow& w : d->windows()) {
      if (w.snap.procedure != "Main") continue;
      for (const ControlDef& menu : w.snap.def.controls()) {
        if (menu.kind != ControlKind::Menu) continue;
        std::string items;
        bool ticked = false;
        for (const ControlDef& item : w.snap.def.controls()) {
          if (item.parent != menu.number || item.kind != ControlKind::Item) continue;
          const ControlState* s = w.control(item.number);
          ticked = ticked || (s && s->checked);
          items += (items.empty() ? "" : "|") + (s ? s->text : item.text);
        }
        if (!ticked) continue;
        const ControlState* s = w.control(menu.number);
        menus += (menus.empty() ? "" : "; ") + (s ? s->text : menu.text) + ": " + items;
      }
    }
  standIn("Tick menus: " + (menus.empty() ? std::string("none") : menus), "ShowTickMenus");
}

// The newest open message box: "Message: CAPTION, ICON, BUTTONS" ("Message: none" without one).
void ShowMessageBox() {
  std::string shown = "none";
  if (HeadlessDesktop* d = headless())
    if (auto m = d->pendingModal(); m && m->kind == ModalKind::Message) {
      const std::pair<int, const char*> names[] = {
          {button::Ok, "OK"},       {button::Yes, "Yes"},       {button::No, "No"},         {button::Abort, "Abort"},
          {button::Retry, "Retry"}, {button::Ignore, "Ignore"}, {button::Cancel, "Cancel"}, {button::Help, "Help"}};
      std::string buttons;
      for (const auto& [bit, name] : names)
        if (m->buttons & bit) buttons += (buttons.empty() ? "" : "+") + std::string(name);
      shown = m->caption + ", " + (m->icon.empty() ? "no icon" : m->icon) + ", " + buttons;
    }
  standIn("Message: " + shown, "ShowMessageBox");
}

}  // namespace
TREV_PROCEDURE(ShowTickMenus);
TREV_PROCEDURE(ShowMessageBox);
}  // namespace trev
