#pragma once
#include <QMap>
#include <QObject>
#include <QPointer>

#include "runtime/window/Desktop.h"

class QAction;
class QMenu;
class QMenuBar;
class QToolBar;

namespace trev {

// A window's menu bar, menus, items and toolbar buttons, addressed by their (negative)
// control numbers. Picking one only reports the number: the program decides what it does,
// tick items included.
class MenuBuilder : public QObject {
  Q_OBJECT
 public:
  MenuBuilder(QMenuBar* bar, QToolBar* toolBar, QObject* parent = nullptr);

  // False when the control is no menu kind.
  bool add(const ControlDef& def, const ControlState& state);
  void apply(const ControlState& state);
  void remove(int number);            // a menu takes its items with it
  QAction* action(int number) const;  // items, toolbar buttons, and a menu's own entry
  QMenu* menu(int number) const;

 signals:
  void picked(int number);

 private:
  QMenuBar* bar_;
  QToolBar* toolBar_;
  QMap<int, QPointer<QMenu>> menus_;
  QMap<int, QPointer<QAction>> actions_;
};

}  // namespace trev
