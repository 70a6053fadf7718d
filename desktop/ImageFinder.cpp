/*
 * Resolves picture names to files and icons. path trims the name and drops a leading '~', returns
 * an absolute path only if it exists, and otherwise searches folders() in order: the exact name
 * first, then any file whose name matches ignoring case. Names starting with '*' are style or
 * application icons instead. The folder list is shared behind a mutex and replaced whole by
 * setFolders.
 */
#include "desktop/ImageFinder.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QMutex>
#include <QStyle>

namespace trev {

namespace {
QMutex mutex;
QStringList* custom = nullptr;

QIcon systemIcon(const QString& name) {
  QStyle* style = QApplication::style();
  if (name.compare("*Information", Qt::CaseInsensitive) == 0)
    return style->standardIcon(QStyle::SP_MessageBoxInformation);
  if (name.compare("*Exclamation", Qt::CaseInsensitive) == 0) return style->standardIcon(QStyle::SP_MessageBoxWarning);
  if (name.compare("*Question", Qt::CaseInsensitive) == 0) return style->standardIcon(QStyle::SP_MessageBoxQuestion);
  if (name.compare("*Hand", Qt::CaseInsensitive) == 0) return style->standardIcon(QStyle::SP_MessageBoxCritical);
  if (name.compare("*Application", Qt::CaseInsensitive) == 0) {
    const QIcon app = QApplication::windowIcon();
    // With no application icon set, the style's computer icon stands in.
    return app.isNull() ? style->standardIcon(QStyle::SP_ComputerIcon) : app;
  }
  // An unrecognised '*' name gives a null icon.
  return {};
}
}  // namespace

void ImageFinder::setFolders(const QStringList& folders) {
  QMutexLocker lock(&mutex);
  delete custom;
  custom = new QStringList(folders);
}

QStringList ImageFinder::folders() {
  QMutexLocker lock(&mutex);
  // A copy is returned, so path() can go through it after the lock is released while setFolders
  // swaps the list.
  if (custom) return *custom;
  const QString app = QCoreApplication::applicationDirPath();
  return {QDir::currentPath(), app, app + "/icons", app + "/images"};
}

QString ImageFinder::path(const std::string& raw) {
  QString name = QString::fromStdString(raw).trimmed();
  if (name.startsWith('~')) name.remove(0, 1);
  if (name.isEmpty() || name.startsWith('*')) return {};
  QFileInfo direct(name);
  if (direct.isAbsolute()) return direct.exists() ? direct.filePath() : QString();
  for (const QString& folder : folders()) {
    QDir dir(folder);
    if (dir.exists(name)) return dir.filePath(name);
    // "Picker.ICO" finds picker.ico through the listing when the exact name is absent.
    const QString lower = name.toLower();
    for (const QString& entry : dir.entryList(QDir::Files))
      if (entry.toLower() == lower) return dir.filePath(entry);
  }
  return {};
}

QIcon ImageFinder::icon(const std::string& name) {
  const QString q = QString::fromStdString(name).trimmed();
  if (q.startsWith('*')) return systemIcon(q);
  const QString p = path(name);
  return p.isEmpty() ? QIcon() : QIcon(p);
}

QPixmap ImageFinder::pixmap(const std::string& name) {
  const QString p = path(name);
  return p.isEmpty() ? QPixmap() : QPixmap(p);
}

}  // namespace trev
