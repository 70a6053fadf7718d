#pragma once
#include <QLabel>
#include <QList>
#include <QMainWindow>
#include <QMap>
#include <QPointer>

class QMenu;
class QToolBar;

namespace trev {

class WallpaperArea;

// The application frame: menu bar, toolbar, status bar with zones, and the wallpaper area
// that holds the tool windows. Menus, items and toolbar buttons are addressed by their
// (negative) control numbers; picking one only reports the number, the program decides.
class FrameWindow : public QMainWindow {
  Q_OBJECT
 public:
  explicit FrameWindow(QWidget* parent = nullptr);

  WallpaperArea* area() const { return area_; }
  QToolBar* toolBar() const { return toolBar_; }

  // parentMenu 0 puts the menu on the menu bar.
  QMenu* addMenu(int number, const QString& text, const QString& status = {}, int parentMenu = 0);
  QAction* addItem(int number, int menu, const QString& text, const QString& status = {}, bool tick = false);
  void addSeparator(int menu);
  QAction* addToolButton(int number, const QIcon& icon, const QString& tip, const QString& text = {});
  // Destroys an item, a toolbar button or a whole menu (run-time menus are rebuilt this way).
  void removeControl(int number);
  QAction* action(int number) const;
  QMenu* menu(int number) const;

  // Zone widths in pixels; 0 or less stretches. Zone 1 also shows menu and control status messages.
  void setStatusZones(const QList<int>& widths);
  void setStatusText(int zone, const QString& text);  // zones count from 1
  QString statusText(int zone) const;
  int statusZoneCount() const { return int(zones_.size()); }

  // Closing by the program: the close box only asks.
  void closeFromProgram();

 signals:
  void commandTriggered(int number);
  void closeRequested();

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  QLabel* zone(int zone) const;

  WallpaperArea* area_;
  QToolBar* toolBar_;
  QMap<int, QPointer<QMenu>> menus_;
  QMap<int, QPointer<QAction>> actions_;
  QList<QLabel*> zones_;
  bool closing_ = false;
};

}  // namespace trev
