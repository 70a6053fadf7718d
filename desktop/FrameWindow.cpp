/*
 * Builds the main window from a wallpaper area as central widget, a status bar of zones and one
 * fixed toolbar, and closes only once closeFromProgram has been called.
 */
#include "desktop/FrameWindow.h"

#include <QCloseEvent>
#include <QToolBar>

#include "desktop/StatusZones.h"
#include "desktop/WallpaperArea.h"

namespace trev {

FrameWindow::FrameWindow(QWidget* parent)
    : QMainWindow(parent), area_(new WallpaperArea(this)), zones_(new StatusZones(this)) {
  setCentralWidget(area_);
  setStatusBar(zones_);
  toolBar_ = addToolBar(QString());
  toolBar_->setObjectName("toolbar");
  toolBar_->setMovable(false);
  toolBar_->setFloatable(false);
  toolBar_->setContextMenuPolicy(Qt::PreventContextMenu);
}

void FrameWindow::closeFromProgram() {
  closing_ = true;
  close();
}

// Any close not begun by closeFromProgram, such as the close box, is ignored here.
void FrameWindow::closeEvent(QCloseEvent* event) {
  if (closing_) {
    event->accept();
    return;
  }
  event->ignore();
}

}  // namespace trev
