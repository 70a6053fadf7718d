#pragma once
// A user's mouse and keyboard through the X server (the XTest extension): the events reach the
// program as a real device's do, so the window manager, focus, activation and stacking take part.
#include <QPoint>
#include <QString>
#include <Qt>
#include <string>

struct _XDisplay;  // Xlib's display, kept out of the driver's other files

namespace trev {

class XInput {
 public:
  // Opens its own connection to `display` ("" the environment's); ok() tells whether it did and
  // the server has XTest.
  explicit XInput(const std::string& display);
  ~XInput();
  XInput(const XInput&) = delete;
  XInput& operator=(const XInput&) = delete;
  bool ok() const { return display_ != nullptr; }
  const std::string& error() const { return error_; }

  // Screen coordinates.
  void move(QPoint global);
  void click(QPoint global, Qt::MouseButton button, Qt::KeyboardModifiers mods, bool twice);
  // The wheel turned by `notches` at `global` (towards the user, down; negative: up).
  void wheel(QPoint global, int notches);
  // A key as the keyboard sends it: `text` (one character) when it types one, else `key`.
  // Returns false when no key of the keyboard gives it.
  bool key(Qt::Key key, Qt::KeyboardModifiers mods, const QString& text);
  // A point of an X window on the screen, as the server has the window now (the window manager
  // may have moved it since the program last heard).
  QPoint toScreen(unsigned long window, QPoint local);
  // Asks the window manager to close a top-level window, as its close box does.
  void closeWindow(unsigned long window);
  // Asks the window manager to size a top-level window's client area, as a pager does.
  void resizeWindow(unsigned long window, int width, int height);
  // Presses the left button at `from`, moves to `to` and lets go there (a border dragged).
  void drag(QPoint from, QPoint to);
  // Asks the window manager to bring a top-level window to the front and activate it, as a
  // click on its title bar or its entry in a task bar does.
  void activate(unsigned long window);
  // Every request sent has been handled by the server.
  void sync();

 private:
  void modifiers(Qt::KeyboardModifiers mods, bool down);
  unsigned keycodeFor(unsigned long keysym, bool& shift);

  ::_XDisplay* display_ = nullptr;
  std::string error_;
  unsigned scratch_ = 0;  // a keycode without symbols, bound on demand to a character's symbol
};

}  // namespace trev
