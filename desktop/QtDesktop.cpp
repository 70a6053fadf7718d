#include "desktop/QtDesktop.h"

#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLayout>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QTimer>
#include <cmath>

#include "desktop/DialogTexts.h"
#include "desktop/FrameWindow.h"
#include "desktop/GuiHandOff.h"
#include "desktop/ImageFinder.h"
#include "desktop/KeyRouter.h"
#include "desktop/LayoutCheck.h"
#include "desktop/MessageDialog.h"
#include "desktop/StatusZones.h"
#include "desktop/WallpaperArea.h"
#include "desktop/WindowView.h"

namespace trev {

QtDesktop::Port QtDesktop::programPort() { return {&ProgramPort::input, &ProgramPort::answer}; }

QtDesktop::QtDesktop(Port port, QObject* parent) : QObject(parent), port_(std::move(port)) {
  qRegisterMetaType<trev::UserInput>("trev::UserInput");
  keys_ = new KeyRouter(
      [this](int code) {
        auto it = open_.find(frameId_);
        if (!frameId_ || it == open_.end() || modality_.modalOf(it->thread)) return false;
        UserInput in{InputKind::Key};
        in.code = code;
        port_.input(frameId_, in);
        return true;
      },
      [this]() -> WindowView* { return frameId_ ? view(frameId_) : nullptr; },
      [this](WindowView* v, QWidget* focus, int code) {
        if (!code) return false;
        for (auto it = open_.begin(); it != open_.end(); ++it) {
          if (it->view != v) continue;
          if (!it->alerts.contains(code) || (it->host && !it->host->isEnabled())) return false;
          UserInput in{InputKind::Key};
          in.control = v->numberOf(focus);
          in.code = code;
          port_.input(it.key(), in);
          return true;
        }
        return false;
      },
      this);
  qApp->installEventFilter(keys_);
}

QtDesktop::~QtDesktop() {
  for (auto& o : open_)
    if (o.host && !o.frame) delete o.host.data();
  delete frame_;
}

// ---- program threads: copy and queue ----

void QtDesktop::opened(const WindowSnapshot& w) {
  GuiHandOff::post(this, [this, w] { openNow(w); });
}
void QtDesktop::changed(const WindowChanges& c) {
  GuiHandOff::post(this, [this, c] { changeNow(c); });
}
void QtDesktop::closed(WindowId id) {
  GuiHandOff::post(this, [this, id] { closeNow(id); });
}
void QtDesktop::modal(const ModalRequest& r) {
  GuiHandOff::post(this, [this, r] { modalNow(r); });
}
void QtDesktop::setClipboard(const std::string& text) {
  const QString t = QString::fromStdString(text);
  GuiHandOff::post(this, [t] { QGuiApplication::clipboard()->setText(t); });
}
void QtDesktop::setCursor(int thread, Cursor c) {
  GuiHandOff::post(this, [this, thread, c] {
    if (c == Cursor::Wait)
      waiting_.insert(thread);
    else
      waiting_.remove(thread);
    applyCursor(thread);
  });
}
void QtDesktop::threadEnded(int thread) {
  GuiHandOff::post(this, [this, thread] {
    waiting_.remove(thread);
    // A thread that ended cannot take an answer: its leftover dialogs go.
    for (auto it = requests_.begin(); it != requests_.end();) {
      if (it.value() && modality_.threadOf(requestHost(it.value())) == thread) {
        answered_.insert(it.key());
        requestHost(it.value())->deleteLater();
        it = requests_.erase(it);
      } else {
        ++it;
      }
    }
  });
}

// ---- GUI thread ----

WindowView* QtDesktop::view(WindowId id) const {
  auto it = open_.find(id);
  return it == open_.end() ? nullptr : it->view.data();
}

QWidget* QtDesktop::host(WindowId id) const {
  auto it = open_.find(id);
  return it == open_.end() ? nullptr : it->host.data();
}

QWidget* QtDesktop::requestWidget(RequestId id) const { return requests_.value(id).data(); }

QList<WindowId> QtDesktop::windows() const { return open_.keys(); }

QWidget* QtDesktop::dialogParent() const { return frame_ && frame_->isVisible() ? frame_ : nullptr; }

WindowId QtDesktop::idOfHost(const QObject* host) const { return hostIds_.value(host, 0); }

void QtDesktop::openNow(const WindowSnapshot& s) {
  Open o;
  o.thread = s.thread;
  for (int code : s.alerts) o.alerts.insert(code);
  if (s.def.type == WindowType::Frame) {
    if (!frame_) {
      frame_ = new FrameWindow;
      connect(frame_->area(), &QMdiArea::subWindowActivated, this, [this](QMdiSubWindow* sub) {
        if (const WindowId id = idOfHost(sub)) port_.input(id, UserInput{InputKind::GainFocus});
      });
    }
    frameId_ = s.id;
    o.frame = true;
    o.view = new WindowView(s, frame_->menuBar(), frame_->toolBar(), frame_->zones(), frame_);
    o.view->hide();  // the frame's own controls are its menus, toolbar and status bar
    o.host = frame_;
    frame_->setWindowTitle(QString::fromStdString(s.caption));
    if (!o.view->icon().isNull()) QApplication::setWindowIcon(o.view->icon());
    frame_->setWindowIcon(o.view->icon());
    if (!s.def.wallpaper.empty()) frame_->area()->setWallpaper(ImageFinder::path(s.def.wallpaper));
  } else {
    o.view = new WindowView(s);
  }
  WindowView* v = o.view;
  const WindowId id = s.id;
  connect(v, &WindowView::input, this, [this, id](const UserInput& in) { port_.input(id, in); });
  v->tellRowsFit(true);  // what it told while it was being built reached no one
  connect(v, &WindowView::captionChanged, this, [this, id](const QString& caption) {
    QWidget* h = host(id);
    if (!h) return;
    h->setWindowTitle(caption);
    // A longer caption widens the window rather than being cut in its title bar.
    auto o = open_.find(id);
    // A few pixels spare: the title's font is measured, the frame the window manager draws is not.
    const int wide = captionWidth(caption) + 4;
    if (o != open_.end() && !o->frame && h->width() < wide) {
      h->blockSignals(true);
      if (h->minimumSize() == h->maximumSize())
        h->setFixedWidth(wide);
      else
        h->resize(wide, h->height());
      h->blockSignals(false);
    }
  });
  connect(v, &WindowView::iconChanged, this, [this, id](const QIcon& icon) {
    if (QWidget* h = host(id)) h->setWindowIcon(icon);
  });
  connect(v, &WindowView::geometryRequested, this, [this, id](const WindowGeometry& g) {
    auto it = open_.find(id);
    if (it != open_.end()) setGeometry(*it, g);
  });
  place(o, s);
  open_.insert(id, o);
  if (o.host) hostIds_.insert(o.host.data(), id);
  // The frame's size and place as it shows them, not its design: what it saves when it closes.
  if (o.frame) reportGeometry(id, true);
  applyCursor(s.thread);
  if (s.focus) v->focusControl(s.focus);
  emit windowOpened(id);
}

void QtDesktop::place(Open& o, const WindowSnapshot& s) {
  WindowView* v = o.view;
  const DialogUnits& du = v->units();
  const QSize designed(du.px(s.def.width), du.py(s.def.height));
  const QString caption = QString::fromStdString(s.caption);
  if (o.frame) {
    frame_->installEventFilter(this);
    if (s.geometry.width > 0 && s.geometry.height > 0)
      setGeometry(o, s.geometry);
    else if (QScreen* screen = QGuiApplication::primaryScreen())
      frame_->resize(screen->availableSize() * 0.8);
    if (s.def.maximize || s.geometry.maximized)
      frame_->showMaximized();
    else
      frame_->show();
    return;
  }
  QWidget* host = nullptr;
  if (s.def.type == WindowType::MdiChild && frame_) {
    auto* sub = new QMdiSubWindow;
    sub->setWidget(v);
    sub->setAttribute(Qt::WA_DeleteOnClose, false);
    Qt::WindowFlags flags = Qt::SubWindow | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                            Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint;
    if (s.def.resizable) flags |= Qt::WindowMaximizeButtonHint;
    sub->setWindowFlags(flags);
    frame_->area()->addSubWindow(sub);
    host = sub;
  } else {
    // A window of its own: kept above the frame when there is one, as a dialog would be.
    v->setParent(dialogParent(), Qt::Window);
    host = v;
  }
  o.host = host;
  host->setWindowTitle(caption);
  // A tool without an icon of its own shows the program's.
  host->setWindowIcon(v->icon().isNull() ? QApplication::windowIcon() : v->icon());
  host->installEventFilter(this);
  // As wide as its caption; the layout makes it as wide as it gets when the rows it hides now
  // show (it keeps its width then). Measured in the look of its window.
  if (v->lookChanged()) v->relayout();
  host->adjustSize();
  // The same measure as when the content changes later (fitToContent), so that showing and
  // hiding rows again gives back the size the window opened with.
  const QSize extra = frameExtra(o);
  QSize size = clientNeed(v) + extra;
  size.setWidth(std::max(size.width(), captionWidth(caption) + 4));
  host->resize(size);
  // A resizable window may grow, never become smaller than it opens.
  if (!s.def.resizable)
    host->setFixedSize(host->size());
  else
    host->setMinimumSize(host->size());
  if (host == v && !(s.geometry.x || s.geometry.y)) placeOnScreen(o);
  if (s.geometry.width > 0 || s.geometry.x > 0 || s.geometry.y > 0) setGeometry(o, s.geometry);
  // A thread waits for input only in its newest window: one opened over another of its thread
  // blocks that one as a modal window does (input there would wait, and run once it closes).
  const bool nested = std::any_of(open_.begin(), open_.end(), [&](const Open& other) {
    return other.thread == s.thread && !other.frame && other.host && other.host != host;
  });
  if (s.modal || nested)
    modality_.addModal(host, s.thread);
  else
    modality_.addWindow(host, s.thread);
  if (auto* sub = qobject_cast<QMdiSubWindow*>(host); sub && !(s.geometry.x || s.geometry.y)) {
    // Cascade: a new tool never hides one already open exactly behind it.
    const int step = sub->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, sub) + 4;
    QPoint at(0, 0);
    const auto others = frame_->area()->subWindowList();
    auto taken = [&](QPoint p) {
      return std::any_of(others.begin(), others.end(), [&](QMdiSubWindow* o) { return o != sub && o->pos() == p; });
    };
    while (taken(at)) at += QPoint(step, step);
    sub->move(at);
  }
  if (auto* sub = qobject_cast<QMdiSubWindow*>(host)) growFrameFor(sub);
  keepInside(o);
  if (s.def.maximize || s.geometry.maximized)
    host->showMaximized();
  else
    host->show();
  // A frame known as it shows (no window manager to add it later) is not waited for.
  o.framed = host->frameGeometry().size() != host->size();
  host->raise();
  if (auto* sub = qobject_cast<QMdiSubWindow*>(host); sub && !modality_.isBlocked(sub))
    frame_->area()->setActiveSubWindow(sub);
}

// A window of its own opens centred over its caller (the newest window of its thread, else the
// frame), inside the screen's available area with room above it for its title bar; a
// resizable one larger than that area is made to fit.
void QtDesktop::placeOnScreen(Open& o) {
  QWidget* host = o.host;
  QWidget* caller = nullptr;
  WindowId newest = 0;
  for (auto it = open_.begin(); it != open_.end(); ++it)
    if (it->thread == o.thread && !it->frame && it->host && it->host != host && it->host->isVisible() &&
        it.key() > newest) {
      newest = it.key();
      caller = it->host;
    }
  if (!caller && frame_ && frame_->isVisible()) caller = frame_;
  QScreen* screen = caller ? caller->screen() : QGuiApplication::primaryScreen();
  if (!screen) return;
  const QRect avail = screen->availableGeometry();
  const int titleBar = host->style()->pixelMetric(QStyle::PM_TitleBarHeight) + 4;
  const int edge = 4;
  const QSize room(avail.width() - 2 * edge, avail.height() - titleBar - edge);
  if (host->minimumSize() != host->maximumSize() && (host->width() > room.width() || host->height() > room.height())) {
    // Its opening size is its least one: the fitted size becomes that.
    const QSize fitted = host->size().boundedTo(room).expandedTo(o.view->minimumSizeHint());
    host->setMinimumSize(fitted);
    host->resize(fitted);
  }
  QRect r(QPoint(0, 0), host->size());
  r.moveCenter(caller ? QRect(caller->mapToGlobal(QPoint(0, 0)), caller->size()).center() : avail.center());
  r.moveLeft(
      std::clamp(r.left(), avail.left() + edge, std::max(avail.left() + edge, avail.right() - edge - r.width())));
  r.moveTop(std::clamp(r.top(), avail.top() + titleBar,
                       std::max(avail.top() + titleBar, avail.bottom() - edge - r.height())));
  host->move(r.topLeft());
}

// A frame never holds a tool in less room than the tool needs: it grows (within the screen's
// available area) until its area shows the tool whole.
void QtDesktop::growFrameFor(QMdiSubWindow* sub) {
  if (!frame_ || frame_->isMaximized() || frame_->isFullScreen() || !frame_->screen()) return;
  const QSize area = frame_->area()->viewport()->size();
  const QSize short_ = (sub->size() - area).expandedTo(QSize(0, 0));
  if (short_.width() == 0 && short_.height() == 0) return;
  const QRect avail = frame_->screen()->availableGeometry();
  const QSize border = frame_->frameGeometry().size() - frame_->size();
  const QSize room = avail.size() - border;
  const QSize grown = (frame_->size() + short_).boundedTo(room);
  if (grown == frame_->size()) return;
  frame_->resize(grown);
  QRect drawn = frame_->frameGeometry();
  const QPoint to(std::clamp(drawn.x(), avail.x(), std::max(avail.x(), avail.right() + 1 - drawn.width())),
                  std::clamp(drawn.y(), avail.y(), std::max(avail.y(), avail.bottom() + 1 - drawn.height())));
  if (to != drawn.topLeft()) frame_->move(frame_->pos() + (to - drawn.topLeft()));
  // The area takes its new size now: the tool is placed in it next.
  if (QLayout* l = frame_->layout()) l->activate();
}

// A window grown by anything (its content, a font, a size the program restores) stays where
// the user can reach it: a tool inside the frame's area (one larger than the area at its top
// left edge, the area scrolling to the rest); a window of its own inside the screen's available
// area with its title bar, made smaller to fit when it may be resized (its content then
// scrolls).
void QtDesktop::keepInside(Open& o) {
  QWidget* h = o.host;
  if (!h || h->isMaximized() || h->isMinimized()) return;
  auto fit = [](int from, int size, int start, int room) {
    return size >= room ? start : std::clamp(from, start, start + room - size);
  };
  if (auto* sub = qobject_cast<QMdiSubWindow*>(h)) {
    const QRect area = frame_ ? frame_->area()->viewport()->rect() : QRect();
    if (!area.isEmpty()) {
      const QPoint to(fit(sub->x(), sub->width(), area.x(), area.width()),
                      fit(sub->y(), sub->height(), area.y(), area.height()));
      if (to != sub->pos()) sub->move(to);
    }
  } else if (h->isWindow() && h->screen()) {
    const QRect avail = h->screen()->availableGeometry();
    const QRect drawn = h->frameGeometry();
    // Before the window manager framed it, room for the title bar it will get.
    const bool framed = drawn.size() != h->size();
    // Unframed yet: room for the title bar and the edges it will get.
    const QSize border = framed ? drawn.size() - h->size() : QSize(8, 8);
    const int titleBar = framed ? 0 : h->style()->pixelMetric(QStyle::PM_TitleBarHeight) + 4;
    const QSize room(avail.width() - border.width(), avail.height() - border.height() - titleBar);
    if (h->minimumSize() != h->maximumSize() && (h->width() > room.width() || h->height() > room.height())) {
      const QSize fitted = h->size().boundedTo(room);
      h->setMinimumSize(h->minimumSize().boundedTo(fitted));
      h->resize(fitted);
    }
    const QRect now = h->frameGeometry();
    const QRect whole = framed ? now
                               : QRect(now.x() - border.width() / 2, now.y() - titleBar, now.width() + border.width(),
                                       now.height() + titleBar + border.height());
    const QPoint to = h->pos() + QPoint(fit(whole.x(), whole.width(), avail.x(), avail.width()) - whole.x(),
                                        fit(whole.y(), whole.height(), avail.y(), avail.height()) - whole.y());
    if (to != h->pos()) h->move(to);
  }
}

void QtDesktop::setGeometry(Open& o, const WindowGeometry& g) {
  if (!o.host || !o.view) return;
  const DialogUnits& du = o.view->units();
  // Blocked signals mark the change as the program's own: it is not reported back.
  o.host->blockSignals(true);
  // The place is the client area's, as reported: a window manager's frame, not yet known when
  // the window has just opened, would otherwise move a window by its title bar at each opening.
  if (g.x || g.y) o.host->setGeometry(QRect(QPoint(du.px(g.x), du.py(g.y)), o.host->size()));
  if (g.width > 0 && g.height > 0) {
    o.sized = true;
    // The designed size is the client's; the frame around it is the desktop's.
    const QSize frameExtra = o.host->size() - (o.frame ? frame_->centralWidget()->size() : o.view->size());
    const QSize want = QSize(du.px(g.width), du.py(g.height)) + frameExtra;
    if (o.host->minimumSize() == o.host->maximumSize())
      o.host->setFixedSize(want.expandedTo(o.host->minimumSizeHint()));
    else
      o.host->resize(want);
  }
  if (g.maximized)
    o.host->showMaximized();
  else if (g.minimized)
    o.host->showMinimized();
  else
    keepInside(o);
  o.host->blockSignals(false);
  // A place the desktop gave the window on opening (centred) may have been reported after the
  // program wrote its own and before that reached here: the place read back now is the one
  // written, and it is the last the program hears.
  if ((g.x || g.y) && !g.maximized && !g.minimized && o.host->isVisible())
    for (auto it = open_.begin(); it != open_.end(); ++it)
      if (&*it == &o) reportGeometry(it.key(), true);
}

void QtDesktop::changeNow(const WindowChanges& c) {
  auto it = open_.find(c.id);
  if (it == open_.end() || !it->view) return;
  if (c.alertsChanged) it->alerts = QSet<int>(c.alerts.begin(), c.alerts.end());
  // Texts that changed (a translation, a value) may ask for more room as much as controls shown.
  const bool reshaped = it->view->applyChanges(c);
  if (!it->frame && (reshaped || !c.controls.empty())) fitToContent(c.id);
  // The focus asked for while a dialog of the thread blocks the window: given when it closes.
  if (c.focus && it->host && !it->host->isEnabled()) modality_.setFocusAfter(it->host, it->view->focusTarget(c.focus));
}

// A window is as big as what it shows: rows a tool hides after opening leave no empty area
// below the last one, rows it shows again get their room. A fixed window always follows its
// content; a resizable one only until the user or the program sized it.
void QtDesktop::fitToContent(WindowId id) {
  auto it = open_.find(id);
  if (it == open_.end() || !it->host || !it->view || it->host->isMaximized() || it->host->isMinimized()) return;
  WindowView* v = it->view;
  QWidget* h = it->host;
  const bool fixed = h->minimumSize() == h->maximumSize();
  // The look may have changed too (a style sheet): measure anew.
  if (v->lookChanged()) v->relayout();
  if (v->layout()) v->layout()->invalidate();
  // The frame's room is measured from the frame itself, never from the view's size now: a view
  // held smaller or larger than its host would make every later fit a step smaller.
  const QSize extra = frameExtra(*it);
  if (!fixed && it->sized) {
    // Sized by the user or the program: it keeps its size, and grows only when its controls
    // need more (a window never hides its own controls). The status zones are not asked: a
    // program sizes them from the window's width.
    const QSize need = QSize(v->body()->minimumSizeHint().width(), v->minimumSizeHint().height()) + extra;
    const QSize grown = h->size().expandedTo(need);
    h->setMinimumSize(h->minimumSize().expandedTo(need));
    if (grown == h->size()) return;
    h->blockSignals(true);
    h->resize(grown);
    keepInside(*it);
    h->blockSignals(false);
    reportGeometry(id, true);
    return;
  }
  QSize want = clientNeed(v) + extra;
  // Rows shown or hidden change the height; the width is the one with every row shown (the
  // layout's), and never less than now.
  want.setWidth(std::max(want.width(), h->width()));
  if (want == h->size()) return;
  h->blockSignals(true);
  if (fixed) {
    h->setFixedSize(want);
  } else {
    h->setMinimumSize(want);
    h->resize(want);
  }
  // A window that grew keeps within the screen, a tool within the frame's area.
  keepInside(*it);
  h->blockSignals(false);
  reportGeometry(id, true);
}

// What the window's view needs: its controls' room as laid out, its designed size and the
// least size its definition gives.
QSize QtDesktop::clientNeed(WindowView* v) {
  const DialogUnits& du = v->units();
  const QSize designed(du.px(v->def().width), du.py(v->def().height));
  const QSize least(du.px(v->def().minWidth), du.py(v->def().minHeight));
  return v->sizeHint().expandedTo(v->minimumSizeHint()).expandedTo(designed).expandedTo(least);
}

// The room a host takes around its view: an MDI child's title bar and edges, as its style
// draws them now; nothing for a window of its own.
QSize QtDesktop::frameExtra(const Open& o) const {
  auto* sub = qobject_cast<QMdiSubWindow*>(o.host.data());
  if (!sub || !o.view) return {0, 0};
  sub->ensurePolished();
  const QMargins m = sub->contentsMargins();
  if (m.top() > 0) return {m.left() + m.right(), m.top() + m.bottom()};
  // Not laid out yet: what its size hint adds to the view's.
  return sub->sizeHint() - o.view->sizeHint();
}

void QtDesktop::restyle(WindowId id, const QString& sheet) {
  QWidget* h = host(id);
  if (!h) return;
  h->setStyleSheet(sheet);
  // Borders and padding the sheet gives change what the controls need.
  fitToContent(id);
}

void QtDesktop::closeNow(WindowId id) {
  auto it = open_.find(id);
  if (it == open_.end()) return;
  Open o = *it;
  open_.erase(it);
  hostIds_.remove(o.host.data());
  geometryPending_.remove(id);
  if (o.frame) {
    frameId_ = 0;
    if (o.view) delete o.view.data();
    frame_->closeFromProgram();
  } else if (o.host) {
    // Hidden first: the window area then activates a window of its own choosing, and the
    // modality hands the front back to the caller after it.
    o.host->removeEventFilter(this);
    o.host->hide();
    modality_.removeWindow(o.host);
    o.host->deleteLater();
  }
}

void QtDesktop::applyCursor(int thread) {
  const bool wait = waiting_.contains(thread);
  for (auto& o : open_) {
    if (o.thread != thread || !o.host) continue;
    QWidget* target = o.frame ? static_cast<QWidget*>(frame_->area()) : o.host.data();
    if (wait == target->testAttribute(Qt::WA_SetCursor)) continue;  // long chains: only what changes
    if (wait)
      target->setCursor(Qt::WaitCursor);
    else
      target->unsetCursor();
  }
}

// Close boxes ask the program; moves and resizes are reported once the event loop is idle.
bool QtDesktop::eventFilter(QObject* watched, QEvent* event) {
  const WindowId id = idOfHost(watched);
  if (!id) return false;
  switch (event->type()) {
    case QEvent::Close:
      if (!open_[id].closing) {
        event->ignore();
        // A window a modal one of its thread blocks takes no input: a close box clicked there
        // is dropped (kept, it would close the tool once the modal chain ends).
        if (modality_.isBlocked(open_[id].host)) return true;
        // The program decides on closing with what was typed into the field with the focus.
        if (open_[id].view) open_[id].view->commitTyped();
        port_.input(id, UserInput{InputKind::CloseBox});
        return true;
      }
      break;
    case QEvent::WindowActivate:
      if (!qobject_cast<QMdiSubWindow*>(watched)) port_.input(id, UserInput{InputKind::GainFocus});
      break;
    case QEvent::Move:
    case QEvent::Resize: {
      auto* w = static_cast<QWidget*>(watched);
      if (event->type() == QEvent::Resize && w->isVisible() && !w->signalsBlocked()) open_[id].sized = true;
      // Grown by its own layout (a font, its content), or framed by the window manager at last:
      // kept where the user can reach it.
      const bool framedNow =
          event->type() == QEvent::Move && w->isWindow() && !open_[id].framed && w->frameGeometry().size() != w->size();
      if (framedNow) open_[id].framed = true;
      if ((event->type() == QEvent::Resize || framedNow) && w->isVisible())
        QTimer::singleShot(0, this, [this, id] {
          if (auto it = open_.find(id); it != open_.end()) keepInside(*it);
        });
      if (w->isVisible() && !w->signalsBlocked() && !geometryPending_.contains(id)) {
        geometryPending_.insert(id);
        QTimer::singleShot(0, this, [this, id] { reportGeometry(id); });
      }
      break;
    }
    default: break;
  }
  return false;
}

void QtDesktop::reportGeometry(WindowId id, bool now) {
  if (!geometryPending_.remove(id) && !now) return;
  auto it = open_.find(id);
  if (it == open_.end() || !it->host || !it->view) return;
  const DialogUnits& du = it->view->units();
  QWidget* h = it->host;
  const QSize client = it->frame ? frame_->centralWidget()->size() : it->view->size();
  UserInput in{InputKind::Geometry};
  // Rounded as px() rounds, the client area's place as setGeometry() places it: a position
  // written comes back as written.
  in.geometry.x = static_cast<int>(std::lround(h->geometry().x() / du.x));
  in.geometry.y = static_cast<int>(std::lround(h->geometry().y() / du.y));
  in.geometry.width = static_cast<int>(std::lround(client.width() / du.x));
  in.geometry.height = static_cast<int>(std::lround(client.height() / du.y));
  in.geometry.maximized = h->isMaximized();
  in.geometry.minimized = h->isMinimized();
  port_.input(id, in);
}

// ---- modal requests ----

void QtDesktop::answer(RequestId id, const ModalAnswer& a) {
  if (answered_.contains(id)) return;
  answered_.insert(id);
  // The thread takes input again now, not when the dialog is deleted later.
  if (QWidget* w = requests_.take(id)) modality_.removeWindow(requestHost(w));
  port_.answer(id, a);
}

void QtDesktop::answerRequest(RequestId id, const ModalAnswer& a) {
  QPointer<QWidget> shown = requests_.value(id);
  answer(id, a);
  if (shown) {
    requestHost(shown)->hide();
    requestHost(shown)->deleteLater();
  }
}

void QtDesktop::modalNow(const ModalRequest& r) {
  switch (r.kind) {
    case ModalKind::Message: message(r); break;
    case ModalKind::Popup: popupMenu(r); break;
    case ModalKind::FileOpen:
    case ModalKind::FileSave:
    case ModalKind::Folder: fileDialog(r); break;
    case ModalKind::Printer: printerDialog(r); break;
  }
  emit requestShown(r.id);
}

void QtDesktop::message(const ModalRequest& r) {
  static const QList<MessageDialog::Button> all = {
      {button::Ok, QMessageBox::Ok},         {button::Yes, QMessageBox::Yes},     {button::No, QMessageBox::No},
      {button::Abort, QMessageBox::Abort},   {button::Retry, QMessageBox::Retry}, {button::Ignore, QMessageBox::Ignore},
      {button::Cancel, QMessageBox::Cancel}, {button::Help, QMessageBox::Help}};
  QList<MessageDialog::Button> buttons;
  for (const auto& b : all)
    if (r.buttons & b.first) buttons << b;
  const QString iconName = QString::fromStdString(r.icon);
  QMessageBox::Icon icon = QMessageBox::NoIcon;
  if (iconName.compare(icon::Information, Qt::CaseInsensitive) == 0)
    icon = QMessageBox::Information;
  else if (iconName.compare(icon::Exclamation, Qt::CaseInsensitive) == 0)
    icon = QMessageBox::Warning;
  else if (iconName.compare(icon::Question, Qt::CaseInsensitive) == 0)
    icon = QMessageBox::Question;
  else if (iconName.compare(icon::Hand, Qt::CaseInsensitive) == 0)
    icon = QMessageBox::Critical;
  auto* box = new MessageDialog(QString::fromStdString(r.text), QString::fromStdString(r.caption), icon, buttons,
                                r.defaultButton, dialogParent());
  labelMessageButtons(*box, r.language);
  if (icon == QMessageBox::NoIcon && !iconName.isEmpty()) {
    const QIcon other = ImageFinder::icon(r.icon);
    if (!other.isNull()) box->setIconPixmap(other.pixmap(box->style()->pixelMetric(QStyle::PM_MessageBoxIconSize)));
  }
  const RequestId id = r.id;
  connect(box, &MessageDialog::answered, this, [this, id](int code) { answer(id, ModalAnswer{code}); });
  requests_.insert(id, box);
  // Over a tool window in the frame the box is one of the frame's windows too: above its own
  // tool's windows, while every other tool can still come to the front.
  QWidget* shown = box;
  if (qobject_cast<QMdiSubWindow*>(host(r.window)) && frame_) {
    auto* sub = new QMdiSubWindow;
    sub->setWidget(box);
    sub->setAttribute(Qt::WA_DeleteOnClose);
    sub->setWindowFlags(Qt::SubWindow | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    sub->setWindowTitle(box->windowTitle());
    sub->setWindowIcon(box->windowIcon());
    frame_->area()->addSubWindow(sub);
    connect(box, &QDialog::finished, sub, [sub] { sub->close(); });
    shown = sub;
  }
  modality_.addModal(shown, r.thread);
  shown->show();
  if (shown != box) shown->adjustSize();
  centreOver(shown, r.window);
  shown->raise();
  if (auto* sub = qobject_cast<QMdiSubWindow*>(shown))
    frame_->area()->setActiveSubWindow(sub);
  else
    box->activateWindow();
}

// The window that stands for a request on the screen: the box's own, or the frame's window
// that holds it.
QWidget* QtDesktop::requestHost(QWidget* request) const {
  if (!request) return nullptr;
  if (auto* sub = qobject_cast<QMdiSubWindow*>(request->parentWidget())) return sub;
  return request;
}

// A request shows over the window that asked, not over the middle of the frame.
void QtDesktop::centreOver(QWidget* dialog, WindowId window) {
  QWidget* over = host(window);
  // A request of a window not shown yet (or of none) shows over the frame.
  if ((!over || !over->isVisible()) && frame_ && frame_->isVisible()) over = frame_;
  if (!over || !over->isVisible()) return;
  if (!dialog->isWindow() && dialog->parentWidget() == over->parentWidget()) {
    // Both in the frame's window area: centred over the tool, kept inside the area.
    QRect r(QPoint(0, 0), dialog->size());
    r.moveCenter(over->geometry().center());
    const QRect inside = dialog->parentWidget()->rect();
    r.moveLeft(std::clamp(r.left(), 0, std::max(0, inside.width() - r.width())));
    r.moveTop(std::clamp(r.top(), 0, std::max(0, inside.height() - r.height())));
    dialog->move(r.topLeft());
    return;
  }
  const QRect area(over->mapToGlobal(QPoint(0, 0)), over->size());
  QRect r = dialog->frameGeometry();
  // Before the window manager framed it, the title bar it will get is not counted yet.
  const int titleBar =
      dialog->isVisible() && r != dialog->geometry() ? 0 : dialog->style()->pixelMetric(QStyle::PM_TitleBarHeight) + 4;
  r.moveCenter(area.center());
  if (QScreen* screen = over->screen()) {
    const QRect avail = screen->availableGeometry();
    r.moveLeft(std::clamp(r.left(), avail.left(), std::max(avail.left(), avail.right() - r.width())));
    r.moveTop(
        std::clamp(r.top(), avail.top() + titleBar, std::max(avail.top() + titleBar, avail.bottom() - r.height())));
  }
  dialog->move(r.topLeft());
}

void QtDesktop::popupMenu(const ModalRequest& r) {
  auto* menu = new QMenu(view(r.window) ? static_cast<QWidget*>(view(r.window)) : dialogParent());
  menu->setAttribute(Qt::WA_DeleteOnClose);
  int number = 0;
  for (QString item : QString::fromStdString(r.items).split('|')) {
    if (item.trimmed() == "-") {
      menu->addSeparator();
      continue;
    }
    ++number;
    bool tick = false, disabled = false;
    while (item.startsWith('+') || item.startsWith('~')) {
      (item.startsWith('+') ? tick : disabled) = true;
      item.remove(0, 1);
    }
    QAction* a = menu->addAction(item);
    a->setCheckable(tick);
    a->setChecked(tick);
    a->setEnabled(!disabled);
    const int n = number;
    const RequestId id = r.id;
    connect(a, &QAction::triggered, this, [this, id, n] { answer(id, ModalAnswer{0, n}); });
  }
  const RequestId id = r.id;
  // A dismissed menu hides before any trigger could arrive: answer 0 only once the loop is idle.
  connect(menu, &QMenu::aboutToHide, this, [this, id] {
    QTimer::singleShot(0, this, [this, id] { answer(id, ModalAnswer{0, 0}); });
  });
  QPoint at = QCursor::pos();
  if (r.x >= 0 && r.y >= 0)
    if (WindowView* v = view(r.window)) at = v->mapToGlobal(QPoint(v->units().px(r.x), v->units().py(r.y)));
  requests_.insert(id, menu);
  menu->popup(at);
}

void QtDesktop::fileDialog(const ModalRequest& r) {
  auto* dialog =
      new QFileDialog(dialogParent(), QString::fromStdString(r.title).left(80), QString::fromStdString(r.folder));
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  dialog->setWindowModality(Qt::NonModal);
  dialog->setOption(QFileDialog::DontUseNativeDialog);  // a portal dialog could not stay per-thread modal
  if (r.kind == ModalKind::Folder) {
    dialog->setFileMode(QFileDialog::Directory);
    dialog->setOption(QFileDialog::ShowDirsOnly);
  } else {
    dialog->setFileMode(r.kind == ModalKind::FileSave ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    dialog->setAcceptMode(r.kind == ModalKind::FileSave ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    if (!r.filterPattern.empty()) {
      QString pattern = QString::fromStdString(r.filterPattern);
      pattern.replace(';', ' ');
      dialog->setNameFilter(QString("%1 (%2)").arg(QString::fromStdString(r.filterDescription), pattern));
    }
    if (!r.fileName.empty()) dialog->selectFile(QString::fromStdString(r.fileName));
  }
  labelFileDialog(*dialog, r.kind, r.language);
  const RequestId id = r.id;
  connect(dialog, &QDialog::finished, this, [this, id, dialog](int result) {
    const QStringList files = dialog->selectedFiles();
    answer(id, ModalAnswer{result == QDialog::Accepted ? button::Ok : button::Cancel, 0,
                           result == QDialog::Accepted && !files.isEmpty() ? files.first().toStdString() : ""});
  });
  requests_.insert(id, dialog);
  modality_.addModal(dialog, r.thread);
  // Placed before it shows: a window manager places a dialog moved once it is mapped as it likes.
  dialog->adjustSize();
  centreOver(dialog, r.window);
  dialog->show();
}

void QtDesktop::printerDialog(const ModalRequest& r) {
  if (!printer_) printer_ = std::make_unique<QPrinter>(QPrinter::HighResolution);
  auto* dialog = new QPrintDialog(printer_.get(), dialogParent());
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  dialog->setWindowModality(Qt::NonModal);
  if (!r.title.empty()) dialog->setWindowTitle(QString::fromStdString(r.title));
  // The program asks for a printer to be chosen and set up, not for printing now: its main
  // button says OK, never "Print".
  for (auto* box : dialog->findChildren<QDialogButtonBox*>())
    if (QPushButton* ok = box->button(QDialogButtonBox::Ok)) ok->setText(QDialogButtonBox::tr("OK"));
  const RequestId id = r.id;
  connect(dialog, &QDialog::finished, this, [this, id](int result) {
    ModalAnswer a{result == QDialog::Accepted ? button::Ok : button::Cancel};
    // "Print to File (PDF)" has no printer name: its file is the choice.
    if (a.button == button::Ok && printer_->outputFormat() == QPrinter::PdfFormat &&
        !printer_->outputFileName().isEmpty())
      a.file = printer_->outputFileName().toStdString();
    else if (a.button == button::Ok)
      a.path = printer_->printerName().toStdString();
    answer(id, a);
  });
  requests_.insert(id, dialog);
  modality_.addModal(dialog, r.thread);
  // Placed before it shows: a window manager places a dialog moved once it is mapped as it likes.
  dialog->adjustSize();
  centreOver(dialog, r.window);
  dialog->show();
}

}  // namespace trev
