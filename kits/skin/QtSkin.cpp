#include "kits/skin/QtSkin.h"

#include <QGuiApplication>
#include <QMetaObject>
#include <QScreen>
#include <QWidget>

#include "desktop/QtDesktop.h"
#include "kits/skin/SkinKit.h"

namespace trev {

void installQtSkin(QtDesktop& desk) {
  QScreen* screen = QGuiApplication::primaryScreen();
  const int depth = screen ? screen->depth() : 32;
  skinKit().setDepthProbe([depth] { return depth; });
  QtDesktop* d = &desk;
  skinKit().setApplier([d](WindowId id, int, const std::string& sheet) {
    // Queued behind the window's own opening on the GUI thread, so its widgets exist.
    QString qss = QString::fromStdString(sheet);
    QMetaObject::invokeMethod(
        d, [d, id, qss] { d->restyle(id, qss); }, Qt::QueuedConnection);
  });
}

}  // namespace trev
