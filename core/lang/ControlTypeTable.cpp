#include "core/lang/ControlTypeTable.h"

#include "runtime/window/Events.h"

namespace trev {

std::vector<ControlType> standardControlTypes() {
  // Entries, spins and bound strings report their picture as their text: never translated.
  // A list's text is followed by its headings: never set as text, but it tells a list
  // apart when translations are carried over to a changed window.
  struct Row {
    int code;
    const char* name;
    bool text, message, tip;
  };
  static const Row rows[] = {
      {typeCode(ControlKind::Region), "REGION", false, false, true},
      {typeCode(ControlKind::Prompt), "PROMPT", true, false, true},
      {typeCode(ControlKind::String), "STRING", true, false, true},
      {typeCode(ControlKind::Image), "IMAGE", false, false, true},
      {typeCode(ControlKind::Entry), "ENTRY", false, true, true},
      {typeCode(ControlKind::Button), "BUTTON", true, true, true},
      {typeCode(ControlKind::Option), "OPTION", true, true, true},
      {typeCode(ControlKind::Check), "CHECK", true, true, true},
      {typeCode(ControlKind::Radio), "RADIO", true, true, true},
      {typeCode(ControlKind::List), "LIST", true, true, true},
      {typeCode(ControlKind::Combo), "COMBO", true, true, true},
      {typeCode(ControlKind::Spin), "SPIN", false, true, true},
      {typeCode(ControlKind::Text), "TEXT", false, true, true},
      {typeCode(ControlKind::Group), "GROUP", true, false, true},
      {typeCode(ControlKind::Menu), "MENU", true, true, false},
      {typeCode(ControlKind::Item), "ITEM", true, true, false},
      {typeCode(ControlKind::Sheet), "SHEET", false, false, true},
      {typeCode(ControlKind::Tab), "TAB", true, true, true},
      {typeCode(ControlKind::DropList), "DROPLIST", true, true, true},
      {typeCode(ControlKind::DropCombo), "DROPCOMBO", true, true, true},
      {typeCode(ControlKind::ToolButton), "TOOLBUTTON", true, true, true},
      {windowTypeCode, "WINDOW", true, false, false},
  };
  std::vector<ControlType> out;
  for (const Row& r : rows) out.push_back({r.code, r.name, r.text, r.message, r.tip});
  return out;
}

}  // namespace trev
