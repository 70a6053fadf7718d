/*
 * Gives a Window the translation target's interface. Control 0 is the window itself, with a fixed
 * type code; any other control takes the type of its control record, or 0 when it has none. Texts,
 * messages and tips read and write window properties. List formats are built from the column
 * headers and written back to them.
 */
#include "core/lang/TranslationTarget.h"

#include "runtime/window/Window.h"
#include "runtime/window/WindowState.h"

namespace trev {

int WindowTarget::type(int control) const {
  if (control == 0) return windowTypeCode;
  const CtlRec* c = w_.state().ctl(control);
  return c ? typeCode(c->def.kind) : 0;
}

std::string WindowTarget::text(int control) const { return w_.prop(control, prop::Text); }
std::string WindowTarget::message(int control) const { return w_.prop(control, prop::Msg); }
std::string WindowTarget::tip(int control) const { return w_.prop(control, prop::Tip); }
void WindowTarget::setText(int control, std::string_view t) { w_.setProp(control, prop::Text, t); }
void WindowTarget::setMessage(int control, std::string_view m) { w_.setProp(control, prop::Msg, m); }
void WindowTarget::setTip(int control, std::string_view t) { w_.setProp(control, prop::Tip, t); }

std::string WindowTarget::listFormat(int control) const {
  std::string f;
  // Two columns headed "A" and "B" give "~A~~B~".
  for (const ColumnDef& c : w_.columns(control)) f += "~" + c.header + "~";
  return f;
}

void WindowTarget::setListFormat(int control, std::string_view format) {
  std::vector<ColumnDef> cols = w_.columns(control);
  std::size_t at = 0;
  // Each pair of tildes fills the next column's header. Columns past the last complete pair keep
  // their headers.
  for (ColumnDef& c : cols) {
    std::size_t open = format.find('~', at);
    if (open == std::string_view::npos) break;
    std::size_t close = format.find('~', open + 1);
    if (close == std::string_view::npos) break;
    c.header = std::string(format.substr(open + 1, close - open - 1));
    at = close + 1;
  }
  w_.setColumns(control, std::move(cols));
}

}  // namespace trev
