#pragma once
// When a top-level window was first painted: the end of the first expose or update that
// painted any of its widgets (steady clock, ns). The same rule for the program's window and
// for the bare reference, so that both are timed to the same point.
#include <QApplication>
#include <QEvent>
#include <QHash>
#include <QWidget>
#include <QWindow>
#include <chrono>
#include <functional>

inline long long steadyNs() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

class FirstPaintApp : public QApplication {
 public:
  using QApplication::QApplication;

  // Called once for each window, when its first paint has been drawn.
  std::function<void(QWindow*, long long)> painted;

  long long paintedAt(QWindow* w) const { return first_.value(w, 0); }

  bool notify(QObject* o, QEvent* e) override {
    const auto type = e->type();
    if (type == QEvent::Paint) ++paints_;
    if (type != QEvent::Expose && type != QEvent::UpdateRequest) return QApplication::notify(o, e);
    const long before = paints_;
    const bool r = QApplication::notify(o, e);
    if (paints_ == before) return r;
    QWindow* w = qobject_cast<QWindow*>(o);
    if (!w)
      if (auto* widget = qobject_cast<QWidget*>(o)) w = widget->window()->windowHandle();
    if (w && !first_.contains(w)) {
      const long long at = steadyNs();
      first_.insert(w, at);
      if (painted) painted(w, at);
    }
    return r;
  }

 private:
  long paints_ = 0;
  QHash<QWindow*, long long> first_;
};
