#pragma once
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <functional>
#include <memory>

#include "desktop/ThreadModality.h"
#include "runtime/window/Desktop.h"

class QMdiSubWindow;
class QPrinter;

namespace trev {

class FrameWindow;
class KeyRouter;
class WindowView;

// The Qt desktop. Program threads call the Desktop methods; each copies its message and
// queues it to the GUI thread, which builds and updates the widgets. What the user does goes
// back through the port as input for the window's thread, and modal requests are answered
// through it. The GUI thread never runs program code and never waits for a program thread.
class QtDesktop : public QObject, public Desktop {
  Q_OBJECT
 public:
  // Where user input and modal answers go: the runtime's ProgramPort, or a test's fake.
  struct Port {
    std::function<void(WindowId, const UserInput&)> input;
    std::function<void(RequestId, const ModalAnswer&)> answer;
  };
  static Port programPort();

  explicit QtDesktop(Port port = programPort(), QObject* parent = nullptr);
  ~QtDesktop() override;

  // Desktop: any thread, never blocks.
  void opened(const WindowSnapshot& w) override;
  void changed(const WindowChanges& c) override;
  void closed(WindowId id) override;
  void modal(const ModalRequest& r) override;
  void setClipboard(const std::string& text) override;
  void setCursor(int thread, Cursor c) override;
  void threadEnded(int thread) override;

  // GUI thread: what is on the screen now (for the driver and the tests).
  FrameWindow* frame() const { return frame_; }
  WindowView* view(WindowId id) const;
  QWidget* host(WindowId id) const;            // the MDI child or top-level window that holds the view
  QWidget* requestWidget(RequestId id) const;  // the open message box, popup or dialog
  QList<WindowId> windows() const;
  ThreadModality& modality() { return modality_; }
  // Answers an open request as the user's choice and takes its dialog away (file and printer
  // dialogs answered by the driver).
  void answerRequest(RequestId id, const ModalAnswer& a);
  // Puts a style sheet on a window and gives the window the room its restyled controls need.
  void restyle(WindowId id, const QString& sheet);

 signals:
  void windowOpened(quint64 id);
  void requestShown(quint64 id);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  struct Open {
    QPointer<WindowView> view;
    QPointer<QWidget> host;
    int thread = 0;
    bool frame = false;
    bool closing = false;  // closed by the program: the close event must pass
    bool sized = false;    // the user or the program gave it a size: content changes keep it
    QSet<int> alerts;      // the window's alert keys
    bool framed = false;   // the window manager's frame is known
  };

  void openNow(const WindowSnapshot& s);
  void changeNow(const WindowChanges& c);
  void closeNow(WindowId id);
  void modalNow(const ModalRequest& r);
  void message(const ModalRequest& r);
  void popupMenu(const ModalRequest& r);
  void fileDialog(const ModalRequest& r);
  void printerDialog(const ModalRequest& r);
  void answer(RequestId id, const ModalAnswer& a);
  void centreOver(QWidget* dialog, WindowId window);
  QWidget* requestHost(QWidget* request) const;
  void place(Open& o, const WindowSnapshot& s);
  void setGeometry(Open& o, const WindowGeometry& g);
  void placeOnScreen(Open& o);
  void keepInside(Open& o);
  void growFrameFor(QMdiSubWindow* sub);
  void fitToContent(WindowId id);
  QSize frameExtra(const Open& o) const;
  static QSize clientNeed(WindowView* v);
  void reportGeometry(WindowId id, bool now = false);
  WindowId idOfHost(const QObject* host) const;
  QWidget* dialogParent() const;
  void applyCursor(int thread);

  Port port_;
  FrameWindow* frame_ = nullptr;
  WindowId frameId_ = 0;
  QHash<WindowId, Open> open_;
  QHash<const QObject*, WindowId> hostIds_;  // events name their host: found without a walk
  QHash<RequestId, QPointer<QWidget>> requests_;
  QSet<RequestId> answered_;
  QSet<int> waiting_;  // threads showing the wait cursor
  QSet<WindowId> geometryPending_;
  ThreadModality modality_;
  std::unique_ptr<QPrinter> printer_;
  KeyRouter* keys_ = nullptr;
};

}  // namespace trev
