/*
 * Turns a script's mouse, wheel and key actions into XTest events on the driver's own X
 * connection, and asks the window manager for close, resize and activation through client messages
 * sent to the root window. A key goes from a Qt key or one typed character to an X keysym, then to
 * a keycode of the server's keymap. When the keymap has no key for that keysym, a spare keycode is
 * bound to it and later unbound by the destructor. Every action ends with sync(), so the server
 * has handled the events before the caller reads the screen.
 */
#include "tools/drive/XInput.h"

#include <X11/XKBlib.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <cstdlib>
#include <vector>

namespace trev {

namespace {

// F1 to F24 run in order in both Qt and X, so Key_F5 gives XK_F1 + 4, which is XK_F5. Backtab
// gives plain Tab here; key() adds the Shift. Any other key gives NoSymbol, so key() falls back to
// its text.
unsigned long namedKeysym(Qt::Key key) {
  if (key >= Qt::Key_F1 && key <= Qt::Key_F24) return XK_F1 + (key - Qt::Key_F1);
  switch (key) {
    case Qt::Key_Return: return XK_Return;
    case Qt::Key_Enter: return XK_KP_Enter;
    case Qt::Key_Escape: return XK_Escape;
    case Qt::Key_Tab:
    case Qt::Key_Backtab: return XK_Tab;
    case Qt::Key_Backspace: return XK_BackSpace;
    case Qt::Key_Space: return XK_space;
    case Qt::Key_PageUp: return XK_Prior;
    case Qt::Key_PageDown: return XK_Next;
    case Qt::Key_End: return XK_End;
    case Qt::Key_Home: return XK_Home;
    case Qt::Key_Left: return XK_Left;
    case Qt::Key_Up: return XK_Up;
    case Qt::Key_Right: return XK_Right;
    case Qt::Key_Down: return XK_Down;
    case Qt::Key_Insert: return XK_Insert;
    case Qt::Key_Delete: return XK_Delete;
    case Qt::Key_Menu: return XK_Menu;
    default: return NoSymbol;
  }
}

// Latin-1 code points are their own keysyms; any other character takes X's Unicode range, so
// U+0416 gives 0x01000416. Control characters and DEL have no keysym here.
unsigned long charKeysym(char32_t c) {
  if (c < 0x20 || c == 0x7f) return NoSymbol;
  return c < 0x100 ? c : 0x01000000UL + c;
}

}  // namespace

XInput::XInput(const std::string& display) {
  // An empty name passes nullptr, which makes Xlib take the DISPLAY environment variable.
  display_ = XOpenDisplay(display.empty() ? nullptr : display.c_str());
  if (!display_) {
    error_ = "cannot open the X display " + display;
    return;
  }
  int event = 0, err = 0, major = 0, minor = 0;
  // Without XTest no input can be faked, so the connection is closed and nulled; ok() is then
  // false and the destructor does nothing.
  if (!XTestQueryExtension(display_, &event, &err, &major, &minor)) {
    error_ = "the X server has no XTest extension";
    XCloseDisplay(display_);
    display_ = nullptr;
  }
}

XInput::~XInput() {
  if (!display_) return;
  // The borrowed keycode is set back to no symbol before the connection closes.
  if (scratch_) {
    KeySym none = NoSymbol;
    XChangeKeyboardMapping(display_, static_cast<int>(scratch_), 1, &none, 1);
  }
  XCloseDisplay(display_);
}

void XInput::sync() {
  if (display_) XSync(display_, False);
}

void XInput::move(QPoint global) {
  XTestFakeMotionEvent(display_, -1, global.x(), global.y(), CurrentTime);
  sync();
}

void XInput::click(QPoint global, Qt::MouseButton button, Qt::KeyboardModifiers mods, bool twice) {
  // X numbers the buttons 1 left, 2 middle, 3 right; any other Qt button is sent as the left one.
  const unsigned b = button == Qt::RightButton ? 3 : button == Qt::MiddleButton ? 2 : 1;
  move(global);
  // The modifiers go down before the presses and up after them, so every press of a double click
  // carries them.
  modifiers(mods, true);
  for (int i = 0; i < (twice ? 2 : 1); ++i) {
    XTestFakeButtonEvent(display_, b, True, CurrentTime);
    XTestFakeButtonEvent(display_, b, False, CurrentTime);
  }
  modifiers(mods, false);
  sync();
}

void XInput::wheel(QPoint global, int notches) {
  move(global);
  const unsigned b = notches > 0 ? 5 : 4;  // X's wheel buttons: 4 up, 5 down
  // Zero notches moves the pointer and sends no button.
  for (int i = 0; i < std::abs(notches); ++i) {
    XTestFakeButtonEvent(display_, b, True, CurrentTime);
    XTestFakeButtonEvent(display_, b, False, CurrentTime);
  }
  sync();
}

void XInput::modifiers(Qt::KeyboardModifiers mods, bool down) {
  const std::pair<Qt::KeyboardModifier, KeySym> keys[] = {
      {Qt::ControlModifier, XK_Control_L}, {Qt::ShiftModifier, XK_Shift_L}, {Qt::AltModifier, XK_Alt_L}};
  // Only the left Control, Shift and Alt keys are used; a modifier whose keysym has no keycode is
  // skipped.
  for (const auto& [m, sym] : keys)
    if (mods & m)
      if (const KeyCode kc = XKeysymToKeycode(display_, sym))
        XTestFakeKeyEvent(display_, kc, down ? True : False, CurrentTime);
}

unsigned XInput::keycodeFor(unsigned long keysym, bool& shift) {
  shift = false;
  if (const KeyCode kc = XKeysymToKeycode(display_, keysym)) {
    // Level 0 is the key unshifted and level 1 shifted, so a keysym found on level 1 is typed with
    // Shift held.
    if (XkbKeycodeToKeysym(display_, kc, 0, 0) == keysym) return kc;
    if (XkbKeycodeToKeysym(display_, kc, 0, 1) == keysym) {
      shift = true;
      return kc;
    }
  }
  // No key gives it (a character the keymap lacks): a free keycode is bound to it, as a
  // keyboard layout would give it.
  if (!scratch_) {
    int low = 0, high = 0, per = 0;
    XDisplayKeycodes(display_, &low, &high);
    KeySym* map = XGetKeyboardMapping(display_, static_cast<KeyCode>(low), high - low + 1, &per);
    if (!map) return 0;
    // Searches from the highest keycode down for one whose symbols are all NoSymbol; it is kept
    // for the rest of the connection. If there is none, 0 is returned and key() returns false.
    for (int kc = high; kc >= low && !scratch_; --kc) {
      bool empty = true;
      for (int i = 0; i < per; ++i) empty = empty && map[(kc - low) * per + i] == NoSymbol;
      if (empty) scratch_ = static_cast<unsigned>(kc);
    }
    XFree(map);
    if (!scratch_) return 0;
  }
  // The same keysym goes on both levels, so the character comes whether Shift is held or not. Each
  // new character rebinds this one keycode, and the XSync makes the server hold the new mapping
  // before the key event is sent.
  KeySym both[2] = {keysym, keysym};
  XChangeKeyboardMapping(display_, static_cast<int>(scratch_), 2, both, 1);
  XSync(display_, False);
  return scratch_;
}

bool XInput::key(Qt::Key key, Qt::KeyboardModifiers mods, const QString& text) {
  unsigned long sym = NoSymbol;
  // The keypad modifier only changes Plus and Minus; other keys ignore it.
  if (mods & Qt::KeypadModifier) {
    if (key == Qt::Key_Plus) sym = XK_KP_Add;
    if (key == Qt::Key_Minus) sym = XK_KP_Subtract;
  }
  if (sym == NoSymbol) sym = namedKeysym(key);
  bool fromText = false;
  if (sym == NoSymbol && text.size() == 1) {
    sym = charKeysym(text[0].unicode());
    fromText = sym != NoSymbol;
  }
  // Qt's codes for printable ASCII keys are their characters, with letters in upper case. Lowering
  // them means Key_A sends the 'a' keysym, and Shift comes only from mods.
  if (sym == NoSymbol && key >= 0x20 && key < 0x7f)
    sym = charKeysym(QChar(static_cast<char16_t>(key)).toLower().unicode());
  if (sym == NoSymbol) return false;
  bool shift = false;
  const unsigned kc = keycodeFor(sym, shift);
  if (!kc) return false;
  // A typed character brings its own shift; a named key the one the script asked for.
  Qt::KeyboardModifiers held = mods & (Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier);
  if (fromText) held &= ~Qt::ShiftModifier;
  if (shift) held |= Qt::ShiftModifier;
  // Backtab is Tab with Shift held.
  if (key == Qt::Key_Backtab) held |= Qt::ShiftModifier;
  modifiers(held, true);
  XTestFakeKeyEvent(display_, kc, True, CurrentTime);
  XTestFakeKeyEvent(display_, kc, False, CurrentTime);
  modifiers(held, false);
  sync();
  return true;
}

QPoint XInput::toScreen(unsigned long window, QPoint local) {
  int x = 0, y = 0;
  Window child = 0;
  // If the translation fails, the point is returned unchanged.
  if (!XTranslateCoordinates(display_, window, DefaultRootWindow(display_), local.x(), local.y(), &x, &y, &child))
    return local;
  return {x, y};
}

void XInput::closeWindow(unsigned long window) {
  // _NET_CLOSE_WINDOW to the root window: the window manager closes it as its close box does.
  XEvent e{};
  e.xclient.type = ClientMessage;
  e.xclient.window = window;
  e.xclient.message_type = XInternAtom(display_, "_NET_CLOSE_WINDOW", False);
  e.xclient.format = 32;
  e.xclient.data.l[0] = CurrentTime;
  e.xclient.data.l[1] = 2;  // from a pager, as a user's tool
  XSendEvent(display_, DefaultRootWindow(display_), False, SubstructureRedirectMask | SubstructureNotifyMask, &e);
  sync();
}

void XInput::resizeWindow(unsigned long window, int width, int height) {
  XEvent e{};
  e.xclient.type = ClientMessage;
  e.xclient.window = window;
  e.xclient.message_type = XInternAtom(display_, "_NET_MOVERESIZE_WINDOW", False);
  e.xclient.format = 32;
  // Width and height given (bits 10, 11), from a pager (2 << 12), the window's own gravity.
  e.xclient.data.l[0] = (1L << 10) | (1L << 11) | (2L << 12);
  // Only bits 10 and 11 are set, so the window manager ignores the x and y fields, which stay
  // zero.
  e.xclient.data.l[3] = width;
  e.xclient.data.l[4] = height;
  XSendEvent(display_, DefaultRootWindow(display_), False, SubstructureRedirectMask | SubstructureNotifyMask, &e);
  sync();
}

void XInput::drag(QPoint from, QPoint to) {
  move(from);
  XTestFakeButtonEvent(display_, 1, True, CurrentTime);
  sync();
  // The move goes in eight steps so the program sees motion while the button is held. From (0,0)
  // to (80,40) the first step is (80,40)/8 = (10,5) and the last is (80,40).
  for (int i = 1; i <= 8; ++i) move(from + (to - from) * i / 8);
  XTestFakeButtonEvent(display_, 1, False, CurrentTime);
  sync();
}

void XInput::activate(unsigned long window) {
  XEvent e{};
  e.xclient.type = ClientMessage;
  e.xclient.window = window;
  e.xclient.message_type = XInternAtom(display_, "_NET_ACTIVE_WINDOW", False);
  e.xclient.format = 32;
  e.xclient.data.l[0] = 2;  // from a pager, as a user's tool
  e.xclient.data.l[1] = CurrentTime;
  XSendEvent(display_, DefaultRootWindow(display_), False, SubstructureRedirectMask | SubstructureNotifyMask, &e);
  sync();
}

}  // namespace trev
