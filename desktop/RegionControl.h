#pragma once
#include <QWidget>

namespace trev {

// An area that only reports the mouse: a click or double click with its position, so the
// program can hit-test (a header, a day grid, a page view).
class RegionControl : public QWidget {
  Q_OBJECT
 public:
  explicit RegionControl(QWidget* parent = nullptr);

 signals:
  // code: the mouse codes of the runtime (left, right, left double, right double).
  void mouse(int code, QPoint pos);

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
};

}  // namespace trev
