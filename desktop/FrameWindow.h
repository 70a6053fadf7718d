#pragma once
#include <QMainWindow>

class QToolBar;

namespace trev {

class StatusZones;
class WallpaperArea;

// The application frame: menu bar, toolbar, status bar with zones, and the wallpaper area
// that holds the tool windows. Its menus and buttons are filled from the frame's window
// definition (WindowView); the close box only asks the program.
class FrameWindow : public QMainWindow {
  Q_OBJECT
 public:
  explicit FrameWindow(QWidget* parent = nullptr);

  WallpaperArea* area() const { return area_; }
  QToolBar* toolBar() const { return toolBar_; }
  StatusZones* zones() const { return zones_; }

  // Closing by the program: the close box only asks.
  void closeFromProgram();

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  WallpaperArea* area_;
  QToolBar* toolBar_;
  StatusZones* zones_;
  bool closing_ = false;
};

}  // namespace trev
