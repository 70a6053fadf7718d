#pragma once
#include <QObject>
#include <functional>

namespace trev {

class WindowView;

// Keys before the widgets see them (an application-wide filter):
//  * the frame's access key (Ctrl+F8) goes to the frame whatever has the focus, a tool
//    window's field included;
//  * Alt with a letter or digit in a tool window is the tool's own: a control of the tool whose
//    text marks that letter takes it, otherwise the tool's program gets the key (its alert
//    keys). The frame's menu mnemonics never take it; the menus stay reachable by mouse, F10
//    and from the frame itself;
//  * a window's alert keys come before a button's own use of them (the arrows move the focus
//    between buttons): pressed on a button, such a key goes to the window's program.
class KeyRouter : public QObject {
  Q_OBJECT
 public:
  // frameKey: sends a key code to the frame's window; false when there is no frame or its
  // thread cannot take input now. frameView: the frame's own view (null when none).
  // alertKey: hands a key pressed on a control of a view to the program when it is one of that
  // window's alert keys (true), else false.
  KeyRouter(std::function<bool(int code)> frameKey, std::function<WindowView*()> frameView,
            std::function<bool(WindowView*, QWidget* focus, int code)> alertKey = {}, QObject* parent = nullptr);

  static constexpr int accessKey = 512 + 112 + 7;  // Ctrl+F8

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  std::function<bool(int)> frameKey_;
  std::function<WindowView*()> frameView_;
  std::function<bool(WindowView*, QWidget*, int)> alertKey_;
};

}  // namespace trev
