/*
 * A Qt help viewer for HTML help files. showFile reloads the text only when the file name changes
 * or the document is empty. It then runs one of three commands and shows the window, positioned
 * over the caller if it was hidden. fillContents reads the file again and makes a contents item
 * for each h2 heading that has an id. Each item keeps its anchor in UserRole and the section's
 * text, with tags removed, in UserRole+1. search hides the items that lack the word and jumps to
 * its first hit. installHelpWindow sends help requests from program threads to a single window,
 * created on the GUI thread when first needed.
 */
#include "program/HelpWindow.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMetaObject>
#include <QPointer>
#include <QRegularExpression>
#include <QScreen>
#include <QSplitter>
#include <QStyle>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTreeWidget>
#include <QUrl>
#include <QVBoxLayout>

#include "core/frame/HelpFile.h"
#include "desktop/GuiHandOff.h"

namespace trev {

HelpWindow::HelpWindow(QWidget* parent) : QWidget(parent, Qt::Window) {
  setWindowTitle(tr("Help"));
  resize(820, 600);
  auto* lay = new QVBoxLayout(this);
  auto* bar = new QHBoxLayout;
  findLabel_ = new QLabel(tr("Search:"));
  bar->addWidget(findLabel_);
  find_ = new QLineEdit;
  findLabel_->setBuddy(find_);
  find_->setClearButtonEnabled(true);
  bar->addWidget(find_, 1);
  lay->addLayout(bar);
  auto* split = new QSplitter;
  contents_ = new QTreeWidget;
  contents_->setHeaderHidden(true);
  contents_->setRootIsDecorated(false);
  text_ = new QTextBrowser;
  text_->setOpenExternalLinks(false);
  split->addWidget(contents_);
  split->addWidget(text_);
  split->setStretchFactor(1, 3);
  split->setSizes({220, 600});
  lay->addWidget(split, 1);
  // moveCursor scrolls to the start, so while a search word is set the anchor is scrolled to a
  // second time, after the cursor has moved.
  connect(contents_, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* it) {
    text_->scrollToAnchor(it->data(0, Qt::UserRole).toString());
    if (!find_->text().isEmpty()) {
      text_->moveCursor(QTextCursor::Start);
      text_->scrollToAnchor(it->data(0, Qt::UserRole).toString());
    }
  });
  connect(find_, &QLineEdit::textChanged, this, [this](const QString& w) { search(w); });
  connect(find_, &QLineEdit::returnPressed, this, [this] {
    // Enter finds the next match after the cursor. When there is none, it wraps to the start and
    // searches once more; if the word is absent, both calls fail and nothing moves.
    if (!text_->find(find_->text())) {
      text_->moveCursor(QTextCursor::Start);
      text_->find(find_->text());
    }
  });
}

void HelpWindow::showFile(const QString& file, int command) {
  // The same file shown again keeps its text and scroll position; the search box and the command
  // still run on every call.
  if (file != file_ || text_->document()->isEmpty()) {
    file_ = file;
    QFile f(file);
    if (f.open(QIODevice::ReadOnly)) {
      // Lets relative image and link paths in the help file resolve from the file's own folder.
      text_->setSearchPaths({QFileInfo(file).absolutePath()});
      const QString html = QString::fromUtf8(f.readAll());
      text_->setHtml(html);
      // The window speaks the help file's language.
      static const QRegularExpression afrikaans(R"re(<html[^>]*\blang="af")re");
      // Only the lang attribute of the html tag counts: for example, <html lang="af"> gives
      // "Soek:", and any other value gives the translated "Search:".
      findLabel_->setText(afrikaans.match(html).hasMatch() ? QString("Soek:") : tr("Search:"));
      setWindowTitle(text_->documentTitle().isEmpty() ? tr("Help") : text_->documentTitle());
    } else {
      // This message fills the document, so a later call with the same name does not try again.
      // fillContents then finds no file and leaves the contents empty.
      text_->setPlainText(tr("The help file %1 is missing.").arg(file));
    }
    fillContents();
  }
  // Clearing the box fires textChanged, which calls search with an empty word and so shows every
  // contents item again.
  find_->clear();
  // Command values outside these three cases only show the window.
  switch (static_cast<HelpCommand>(command)) {
    case HelpCommand::Contents:
      text_->moveCursor(QTextCursor::Start);
      text_->scrollToAnchor("contents");
      break;
    case HelpCommand::Search: find_->setFocus(); break;
    case HelpCommand::HowToUse: text_->scrollToAnchor("using-help"); break;
  }
  // The window is positioned only when it is hidden, so a window already on screen keeps wherever
  // the user has moved it.
  if (!isVisible()) placeOverCaller();
  show();
  raise();
  activateWindow();
}

// Opens centred over the window it was asked from, inside the screen's available area with
// room for its title bar; never larger than that area.
void HelpWindow::placeOverCaller() {
  QWidget* caller = QApplication::activeWindow();
  // When help is itself the active window, there is no caller, and the primary screen is used
  // instead.
  if (caller == this) caller = nullptr;
  QScreen* screen = caller ? caller->screen() : QGuiApplication::primaryScreen();
  if (!screen) return;
  const QRect avail = screen->availableGeometry();
  const int titleBar = style()->pixelMetric(QStyle::PM_TitleBarHeight) + 4;
  // boundedTo only shrinks the window. For example, 820x600 on a screen 768 high with a 30-pixel
  // title bar stays 820x600.
  resize(size().boundedTo(QSize(avail.width(), avail.height() - titleBar)));
  // Over a frame: over its window area, leaving its menu bar and toolbar in sight.
  QRect over = caller ? caller->frameGeometry() : avail;
  if (auto* main = qobject_cast<QMainWindow*>(caller); main && main->centralWidget())
    over = QRect(main->centralWidget()->mapToGlobal(QPoint(0, 0)), main->centralWidget()->size());
  QRect r(QPoint(0, 0), size());
  r.moveCenter(over.center());
  // A window taller than the caller's area is aligned to that area's top instead of sticking out
  // above it.
  if (r.top() < over.top()) r.moveTop(over.top());
  // The max keeps the clamp range valid when the window is wider than the screen. With an area
  // from 0 to 1919 and a width of 820, left stays between 0 and 1100.
  r.moveLeft(std::clamp(r.left(), avail.left(), std::max(avail.left(), avail.right() + 1 - r.width())));
  r.moveTop(
      std::clamp(r.top(), avail.top() + titleBar, std::max(avail.top() + titleBar, avail.bottom() + 1 - r.height())));
  move(r.topLeft());
}

void HelpWindow::keyPressEvent(QKeyEvent* event) {
  // Esc closes help, as it closes a dialog.
  if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
    close();
    return;
  }
  QWidget::keyPressEvent(event);
}

void HelpWindow::fillContents() {
  contents_->clear();
  // Every section heading with an anchor becomes a contents line.
  static const QRegularExpression heading(R"re(<h2[^>]*id="([^"]+)"[^>]*>(.*?)</h2>)re",
                                          QRegularExpression::DotMatchesEverythingOption);
  QFile f(file_);
  if (!f.open(QIODevice::ReadOnly)) return;
  const QString html = QString::fromUtf8(f.readAll());
  for (auto it = heading.globalMatch(html); it.hasNext();) {
    auto m = it.next();
    QString title = m.captured(2);
    title.remove(QRegularExpression("<[^>]*>"));
    auto* item = new QTreeWidgetItem(contents_, {title.trimmed()});
    item->setData(0, Qt::UserRole, m.captured(1));
    // The section's text, for the search
    int end = html.indexOf("<h2", m.capturedEnd());
    QString body = html.mid(m.capturedEnd(), end < 0 ? -1 : end - m.capturedEnd());
    body.remove(QRegularExpression("<[^>]*>"));
    item->setData(0, Qt::UserRole + 1, title + " " + body);
  }
}

void HelpWindow::search(const QString& word) {
  // The contents shrink to the sections that hold the word.
  for (int i = 0; i < contents_->topLevelItemCount(); ++i) {
    QTreeWidgetItem* it = contents_->topLevelItem(i);
    // An item is hidden only when the word is non-empty and missing from its title and text,
    // compared without case.
    it->setHidden(!word.isEmpty() && !it->data(0, Qt::UserRole + 1).toString().contains(word, Qt::CaseInsensitive));
  }
  if (!word.isEmpty()) {
    text_->moveCursor(QTextCursor::Start);
    // The search starts from the top, so the first hit is the one shown.
    text_->find(word);
  }
}

void installHelpWindow() {
  // A QPointer, so a window that has been deleted is created again on the next request instead of
  // being used.
  static QPointer<HelpWindow> window;
  setHelpViewer([](const std::string& file, HelpCommand command) {
    // From a program thread: the window lives on the GUI thread.
    QString f = QString::fromStdString(file);
    int c = static_cast<int>(command);
    GuiHandOff::post(qApp, [f, c] {
      if (!window) window = new HelpWindow;
      window->showFile(f, c);
    });
  });
}

}  // namespace trev
