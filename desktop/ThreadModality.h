#pragma once
#include <QObject>
#include <QPointer>
#include <QWidget>
#include <map>
#include <vector>

namespace trev {

// Modality per program thread. While a thread has a modal window open (a form, a message
// box, a file dialog) its other windows take no input and the modal one stays above them;
// the frame and every other thread's windows stay usable. Qt's own modality cannot do this:
// window modality on an MDI child blocks the whole frame.
class ThreadModality : public QObject {
  Q_OBJECT
 public:
  explicit ThreadModality(QObject* parent = nullptr);

  // A window of the thread (an MDI child or a top-level dialog).
  void addWindow(QWidget* window, int thread);
  // A modal window of the thread: it goes on top of the thread's modal stack.
  void addModal(QWidget* window, int thread);
  // Forgets the window; when it was modal, the window under it takes input again.
  void removeWindow(QWidget* window);

  // The window that takes input for the thread now (its top modal), or null when none is modal.
  QWidget* modalOf(int thread) const;
  bool isBlocked(const QWidget* window) const;
  int threadOf(const QWidget* window) const;  // 0 when unknown
  // The widget that gets the focus when the window takes input again (the program moved the
  // focus while a modal window blocked it). Without one, the window's own focus comes back.
  void setFocusAfter(QWidget* window, QWidget* focus);

 signals:
  void modalChanged(int thread);

 private:
  struct Thread {
    std::vector<QPointer<QWidget>> windows;  // in opening order
    std::vector<QPointer<QWidget>> modals;   // a stack; nested modal windows on one thread
  };
  // Disabling a window drops its focus: kept here until it is enabled again.
  std::map<QWidget*, QPointer<QWidget>> keptFocus_;
  void apply(int thread);
  void prune(Thread& t);
  bool eventFilter(QObject* watched, QEvent* event) override;

  std::map<int, Thread> threads_;
};

}  // namespace trev
