#pragma once
// The previewer's page slider: a narrow, empty list whose vertical scroll bar runs over
// 0 to 100 (the share of the report before the page shown). The program sets the position;
// what the user does with the bar comes back as moved (while the thumb moves, and for each
// click on the arrows or the track) and dropped (the thumb let go).
#include <QAbstractScrollArea>

namespace trev {

class PageSlider : public QAbstractScrollArea {
  Q_OBJECT

 public:
  static constexpr int kRange = 100;

  explicit PageSlider(QWidget* parent = nullptr);

  int position() const;
  void setPosition(int position);  // reports nothing back

  QSize sizeHint() const override;

 signals:
  void moved(int position);
  void dropped(int position);

 protected:
  void paintEvent(QPaintEvent* e) override;
};

}  // namespace trev
