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
//    and from the frame itself.
class KeyRouter : public QObject {
  Q_OBJECT
 public:
  // frameKey: sends a key code to the frame's window; false when there is no frame or its
  // thread cannot take input now. frameView: the frame's own view (null when none).
  KeyRouter(std::function<bool(int code)> frameKey, std::function<WindowView*()> frameView, QObject* parent = nullptr);

  static constexpr int accessKey = 512 + 112 + 7;  // Ctrl+F8

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  std::function<bool(int)> frameKey_;
  std::function<WindowView*()> frameView_;
};

}  // namespace trev
