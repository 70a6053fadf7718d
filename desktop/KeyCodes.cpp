/*
 * Converts a Qt key event into the program's key code. virtualKey maps the Qt key to a base code,
 * which can depend on whether it came from the keypad. fromEvent then adds key::Shift, key::Ctrl
 * and key::Alt for the modifiers held. A key with no mapping gives 0, whatever the modifiers.
 */
#include "desktop/KeyCodes.h"

#include <QKeyEvent>

#include "runtime/window/Events.h"

namespace trev {

namespace {
int virtualKey(int qt, bool keypad) {
  // Qt has one key per letter, so q and Q both give 'Q'.
  if (qt >= Qt::Key_A && qt <= Qt::Key_Z) return 'A' + (qt - Qt::Key_A);
  // Keypad digits run from 96 upward, so keypad 5 gives 101. Top-row digits give their characters.
  if (qt >= Qt::Key_0 && qt <= Qt::Key_9) return keypad ? 96 + (qt - Qt::Key_0) : '0' + (qt - Qt::Key_0);
  if (qt >= Qt::Key_F1 && qt <= Qt::Key_F24) return key::F1 + (qt - Qt::Key_F1);
  switch (qt) {
    case Qt::Key_Backspace: return key::Backspace;
    case Qt::Key_Tab:
    // Backtab maps to plain Tab, and fromEvent adds the Shift.
    case Qt::Key_Backtab: return key::Tab;
    case Qt::Key_Return:
    case Qt::Key_Enter: return key::Enter;
    case Qt::Key_Escape: return key::Esc;
    case Qt::Key_Space: return key::Space;
    case Qt::Key_PageUp: return key::PgUp;
    case Qt::Key_PageDown: return key::PgDn;
    case Qt::Key_End: return key::End;
    case Qt::Key_Home: return key::Home;
    case Qt::Key_Left: return key::Left;
    case Qt::Key_Up: return key::Up;
    case Qt::Key_Right: return key::Right;
    case Qt::Key_Down: return key::Down;
    case Qt::Key_Insert: return key::Insert;
    case Qt::Key_Delete: return key::Delete;
    case Qt::Key_Menu: return key::Apps;
    case Qt::Key_Plus: return keypad ? key::Plus : 187;
    case Qt::Key_Minus: return keypad ? key::Minus : 189;
    case Qt::Key_Asterisk: return 106;
    case Qt::Key_Slash: return keypad ? 111 : 191;
    case Qt::Key_Period: return keypad ? 110 : 190;
    // A shifted character shares its key's code, as ':' does with ';' and '<' with ','.
    case Qt::Key_Semicolon:
    case Qt::Key_Colon: return 186;
    case Qt::Key_Equal: return 187;
    case Qt::Key_Comma:
    case Qt::Key_Less: return 188;
    case Qt::Key_Underscore: return 189;
    case Qt::Key_Greater: return 190;
    case Qt::Key_Question: return 191;
    case Qt::Key_QuoteLeft:
    case Qt::Key_AsciiTilde: return 192;
    case Qt::Key_BracketLeft:
    case Qt::Key_BraceLeft: return 219;
    case Qt::Key_Backslash:
    case Qt::Key_Bar: return 220;
    case Qt::Key_BracketRight:
    case Qt::Key_BraceRight: return 221;
    case Qt::Key_Apostrophe:
    case Qt::Key_QuoteDbl: return key::Quote;
    default: return 0;
  }
}
}  // namespace

int KeyCodes::fromEvent(const QKeyEvent* event) {
  const Qt::KeyboardModifiers m = event->modifiers();
  const int vk = virtualKey(event->key(), m & Qt::KeypadModifier);
  if (vk == 0) return 0;
  int code = vk;
  // Backtab counts as shifted even without the Shift modifier. Ctrl+Shift+A gives 'A' + key::Shift
  // + key::Ctrl.
  if (m & Qt::ShiftModifier || event->key() == Qt::Key_Backtab) code += key::Shift;
  if (m & Qt::ControlModifier) code += key::Ctrl;
  if (m & Qt::AltModifier) code += key::Alt;
  return code;
}

}  // namespace trev
