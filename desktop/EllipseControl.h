#pragma once
#include <QWidget>

namespace trev {

// An ellipse outline in the control's text colour (a marker over a grid cell).
class EllipseControl : public QWidget {
  Q_OBJECT
 public:
  explicit EllipseControl(QWidget* parent = nullptr);

 protected:
  void paintEvent(QPaintEvent* event) override;
};

}  // namespace trev
