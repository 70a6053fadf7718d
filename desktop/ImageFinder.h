#pragma once
#include <QIcon>
#include <QPixmap>
#include <QStringList>
#include <string>

namespace trev {

// Finds the pictures the program names ("picker.ico", "~Smalltik.ico" for a packaged one,
// "*Information" for a system icon). Names are matched without regard to case, as the
// shipped files keep the case they were written with.
class ImageFinder {
 public:
  // Folders searched in order; by default the current directory and the program's folder
  // (with its "icons" and "images" subfolders).
  static void setFolders(const QStringList& folders);
  static QStringList folders();
  static QString path(const std::string& name);  // "" when not found
  static QIcon icon(const std::string& name);    // null icon for "" or a missing file
  static QPixmap pixmap(const std::string& name);
};

}  // namespace trev
