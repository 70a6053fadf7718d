/*
 * Builds the main frame's window definition and checks the registered tools against it. Fixed File
 * and Help menus bracket the tool menus, each filled by place from kToolMenus, kToolSeparators and
 * the registered tools. The toolbar takes every tool with a toolbar place, in that order. Each
 * item or button added for a tool pushes its equate and procedure onto actions. hideEmpty runs
 * over the finished definition so that menus and separators left without visible items are hidden,
 * and toolProblems reports tool records that would clash with this layout.
 */
#include "core/frame/AppFrameDef.h"

#include <algorithm>
#include <map>
#include <set>

#include "runtime/window/ProcedureRegistry.h"
#include "runtime/window/ToolRegistry.h"

namespace trev {

namespace {

// The menus that hold the tools, in the frame's order. A top-level menu has no parent; a
// submenu stands at its place among its parent's entries, between the tools' items.
struct ToolMenu {
  const char* equate;
  const char* text;
  const char* parent;
  int place;
};
// A submenu's place counts among its parent's entries: Investments stands at 3 in Financial, so a
// tool at place 3 there is reported by toolProblems.
const ToolMenu kToolMenus[] = {
    {"?CALCULATIONS", "&Calculations", nullptr, 0},
    {"?DATES", "&Dates", nullptr, 0},
    {"?FINANCIAL", "F&inancial", nullptr, 0},
    {"?FINANCIALINVESTMENTS", "Investments", "?FINANCIAL", 3},
    {"?FINANCIALCASHFLOW", "Cashflow", "?FINANCIAL", 4},
    {"?FINANCIALVEHICLECOST", "Vehicle cost", "?FINANCIAL", 6},
    {"?TABLES", "&Tables", nullptr, 0},
    {"?TABLESGENERALREFERENCES", "General references", "?TABLES", 1},
};
// Separators among the tools' items: the menu and the place.
const std::pair<const char*, int> kToolSeparators[] = {{"?TABLES", 4}};

struct Entry {
  int place;
  const ToolMenu* menu = nullptr;
  const ToolRecord* tool = nullptr;  // neither: a separator
};

// Everything that stands in menu, sorted by place. The stable sort keeps insertion order on a tie,
// so submenus come first, then separators, then tools in registration order; toolProblems reports
// such ties.
std::vector<Entry> entriesOf(std::string_view menu, const std::vector<ToolRecord>& tools) {
  std::vector<Entry> out;
  for (const ToolMenu& m : kToolMenus)
    if (m.parent && menu == m.parent) out.push_back({m.place, &m});
  for (const auto& [in, place] : kToolSeparators)
    if (menu == in) out.push_back({place});
  for (const ToolRecord& t : tools)
    if (t.menu == menu) out.push_back({t.place, nullptr, &t});
  std::stable_sort(out.begin(), out.end(), [](const Entry& a, const Entry& b) { return a.place < b.place; });
  return out;
}

void addToolMenu(WindowDef& d, const ToolMenu& m, const std::vector<ToolRecord>& tools,
                 std::vector<FrameAction>& actions) {
  d.menu(m.text).equate(m.equate);
  for (const Entry& e : entriesOf(m.equate, tools)) {
    if (e.menu) {
      // Recursion: the submenu and its items are nested inside this menu before its next entry.
      addToolMenu(d, *e.menu, tools, actions);
    } else if (e.tool) {
      d.item(e.tool->text).equate(e.tool->equate);
      actions.push_back({e.tool->equate, e.tool->procedure});
    } else {
      // An item with no text is a separator; isSeparator depends on that.
      d.item();
    }
  }
  d.end();
}

bool isSeparator(const ControlDef& c) { return c.kind == ControlKind::Item && c.text.empty(); }

// Hides every menu that holds no visible item, innermost first, and every separator with no
// visible item after it (the importers' separator when no importer is in the program).
void hideEmpty(WindowDef& d) {
  auto& cs = d.controls();
  // Walked backwards because a submenu is defined after its parent, so its hidden flag is settled
  // before the parent counts it. A menu stays visible if it holds a visible submenu or a visible
  // item with text; separators alone do not keep it.
  for (auto it = cs.rbegin(); it != cs.rend(); ++it) {
    if (it->kind != ControlKind::Menu) continue;
    bool any = false;
    for (const auto& c : cs)
      if (c.parent == it->number && !c.hidden && (c.kind == ControlKind::Menu || !c.text.empty())) any = true;
    it->hidden = !any;
  }
  for (auto sep = cs.begin(); sep != cs.end(); ++sep) {
    if (!isSeparator(*sep) || sep->hidden) continue;
    bool shown = false;
    // Looks ahead under the same parent up to the next visible separator; with two separators in a
    // row, the first is hidden.
    for (auto after = sep + 1; after != cs.end() && !shown; ++after) {
      if (after->parent != sep->parent) continue;
      if (isSeparator(*after) && !after->hidden) break;
      shown = !after->hidden;
    }
    sep->hidden = !shown;
  }
}

}  // namespace

WindowDef appFrameDef(std::vector<FrameAction>& actions) {
  WindowDef d("Trevalo v1.0");
  d.type = WindowType::Frame;
  d.icon = "picker.ico";
  d.wallpaper = "Trev.bmp";
  d.resizable = true;
  d.maximize = true;  // the farm office's main window fills the screen
  d.timer = 100;
  d.statusWidths = {-1, 60, 190, 80};
  const std::vector<ToolRecord> tools = registeredTools();

  d.menubar().equate("?MENUBAR");                                        // -1
  d.menu("&File").equate("?FILEMENU");                                   // -2
  d.item("P&rint Setup...").equate("?PRINTSETUP").msg("Setup Printer");  // -3
  d.item();                                                              // -4
  // Never shown: they keep Backup / Restore at -8, where its texts are stored.
  d.item().hidden();
  d.item().hidden();
  d.item().hidden();
  d.item("Ba&ckup / Restore").equate("?FILEBACKUPRESTORE");                        // -8
  d.item();                                                                        // -9
  d.item("E&xit").equate("?EXIT").msg("Exit this application").standard("close");  // -10
  d.end();
  // Only top-level menus here; submenus come in through their parents.
  for (const ToolMenu& m : kToolMenus)
    if (!m.parent) addToolMenu(d, m, tools, actions);
  d.menu("&Help").equate("?HELP").msg("Windows Help");
  d.item("&Contents").equate("?HELPINDEX").msg("View the contents of the help file").standard("help");
  d.item("&Search for Help On...").equate("?HELPSEARCH").msg("Search for help on a subject").standard("helpsearch");
  d.item("&How to Use Help").equate("?HELPONHELP").msg("How to use Windows Help").standard("helpusage");
  d.end();
  d.end();

  d.toolbar().equate("?TOOLBAR");
  std::vector<const ToolRecord*> buttons;
  // Tools with a toolbar place of 0 or below get no button.
  for (const ToolRecord& t : tools)
    if (t.toolbar > 0) buttons.push_back(&t);
  std::stable_sort(buttons.begin(), buttons.end(),
                   [](const ToolRecord* a, const ToolRecord* b) { return a->toolbar < b->toolbar; });
  for (const ToolRecord* t : buttons) {
    // Named by place, so a tool at toolbar place 2 gets ?BUTTON2 whatever its position in the
    // list.
    const std::string equate = "?BUTTON" + std::to_string(t->toolbar);
    d.toolButton().equate(equate).icon(t->icon).tip(t->tip);
    actions.push_back({equate, t->procedure});
  }
  d.end();
  // Must come after every control exists, since it looks at children and later siblings.
  hideEmpty(d);
  return d;
}

std::vector<std::string> toolProblems(const std::vector<ToolRecord>& tools) {
  std::vector<std::string> out;
  std::set<std::string> menus;
  for (const ToolMenu& m : kToolMenus) menus.insert(m.equate);
  // Seeded with the submenus and separators so a tool placed on one of them is reported as a
  // clash.
  std::map<std::pair<std::string, int>, std::string> places;  // menu and place -> what stands there
  for (const ToolMenu& m : kToolMenus)
    if (m.parent) places[{m.parent, m.place}] = m.equate;
  for (const auto& [menu, place] : kToolSeparators) places[{menu, place}] = "a separator";
  std::map<int, std::string> slots;
  for (const ToolRecord& t : tools) {
    const std::string who = t.procedure + ": ";
    if (!menus.count(t.menu)) out.push_back(who + "its menu " + t.menu + " is none of the frame's");
    if (t.place <= 0) out.push_back(who + "no place in its menu");
    // The first tool to claim a menu and place keeps it; each later one is reported, naming the
    // first.
    auto [at, fresh] = places.try_emplace({t.menu, t.place}, t.procedure);
    if (!fresh) out.push_back(who + "place " + std::to_string(t.place) + " of " + t.menu + " is " + at->second + "'s");
    if (t.equate.empty() || t.text.empty()) out.push_back(who + "its item has no equate or no text");
    if (!findProcedure(t.procedure)) out.push_back(who + "no such procedure in the program");
    if (t.toolbar > 0) {
      if (t.icon.empty() || t.tip.empty()) out.push_back(who + "its button has no icon or no tip");
      auto [slot, free] = slots.try_emplace(t.toolbar, t.procedure);
      if (!free) out.push_back(who + "toolbar place " + std::to_string(t.toolbar) + " is " + slot->second + "'s");
    }
  }
  // The buttons' equates follow their places: ?BUTTON1, ?BUTTON2, ... without a gap.
  int expected = 1;
  // slots is ordered by place, and expected advances once per slot: with places 1, 2, 4 and 5,
  // places 4 and 5 are both reported.
  for (const auto& [slot, procedure] : slots)
    if (slot != expected++) out.push_back(procedure + ": toolbar place " + std::to_string(slot) + " leaves a gap");
  return out;
}

}  // namespace trev

namespace trev {
namespace {
// The frame's texts go into the language file like every window's.
std::vector<FrameAction> registeredActions;
}  // namespace
}  // namespace trev
// Registers, under Main and "AppFrame", a builder that produces the frame and fills
// registeredActions with the equate and procedure of each tool item and button.
TREV_WINDOW_DEF(Main, "AppFrame", [] { return trev::appFrameDef(trev::registeredActions); });
