// Every icon a window, toolbar, list or menu names must be drawn by the build, in both sizes the
// program shows (16 pixels on buttons and lists, 32 in toolbars and window captions).
#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QGuiApplication>
#include <QIcon>
#include <QImageReader>
#include <QMap>
#include <QRegularExpression>
#include <QSet>

#include "desktop/ImageFinder.h"

namespace {

QGuiApplication& app() {
  static int argc = 1;
  static char name[] = "trev_app_tests";
  static char* argv[] = {name, nullptr};
  static QGuiApplication* a = new QGuiApplication(argc, argv);
  return *a;
}

// The icon names in a piece of source: quoted texts ending in ".ico", any case; an icon list
// ("~a.ico|~b.ico") gives each of its names, without the packaging tilde.
QStringList iconNames(const QString& source) {
  static const QRegularExpression quoted(R"re("([^"\n]*\.ico)")re", QRegularExpression::CaseInsensitiveOption);
  QStringList names;
  for (auto it = quoted.globalMatch(source); it.hasNext();)
    for (QString name : it.next().captured(1).split('|')) {
      name = name.trimmed();
      if (name.startsWith('~')) name.remove(0, 1);
      if (name.endsWith(".ico", Qt::CaseInsensitive) && !name.contains(' ')) names << name;
    }
  return names;
}

// name -> the first source file naming it, over every product folder of the tree (not the tests,
// which may name pictures that do not exist, nor a build folder inside the tree).
QMap<QString, QString> namedIcons() {
  const QDir root(TREV_SOURCE_DIR);
  QMap<QString, QString> found;
  for (const QString& top : root.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
    if (top == "tests" || top == "bench" || top == "fuzz" || top.startsWith('.') ||
        QFile::exists(root.filePath(top + "/CMakeCache.txt")))
      continue;
    QDirIterator files(root.filePath(top), {"*.cpp", "*.h"}, QDir::Files, QDirIterator::Subdirectories);
    while (files.hasNext()) {
      const QString path = files.next();
      QFile f(path);
      if (!f.open(QIODevice::ReadOnly)) continue;
      for (const QString& name : iconNames(QString::fromUtf8(f.readAll())))
        if (!found.contains(name)) found.insert(name, root.relativeFilePath(path));
    }
  }
  return found;
}

TEST(IconsTest, NamesAreReadFromDefinitionsIconListsAndMenus) {
  struct Case {
    const char* source;
    QStringList names;
  } cases[] = {
      {R"(w.button("Exit").equate("?CANCEL").icon("Exit03.ico").at(3, 6, 1, 2);)", {"Exit03.ico"}},
      {R"(list.def().icon = "~Smalltik.ico|~Smcross.ico";)", {"Smalltik.ico", "Smcross.ico"}},
      {R"({"pages1.ICO", "pages2.ICO"};  w.icon = "TINCALC.ICO";)", {"pages1.ICO", "pages2.ICO", "TINCALC.ICO"}},
      {R"(setIcon(x, a ? "~pvexcel.ICO" : "~pvpdf.ICO");)", {"pvexcel.ICO", "pvpdf.ICO"}},
      {R"(w.button("Zoom In").tip("pictures are .ico"); "Trev.bmp")", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(iconNames(c.source), c.names) << c.source;
}

TEST(IconsTest, EveryIconTheProgramNamesIsDrawnBesideIt) {
  app();
  trev::ImageFinder::setFolders({TREV_BIN_DIR});
  const QMap<QString, QString> named = namedIcons();
  // The scan itself must reach the windows, or a missing icon would pass unseen.
  for (const char* known : {"Exit03.ico", "Backup.ico", "Kleingld.ico", "pvdrop.ico", "pages6.ICO"})
    EXPECT_TRUE(named.contains(known)) << known << " was not found in the sources";
  for (auto it = named.begin(); it != named.end(); ++it)
    EXPECT_FALSE(trev::ImageFinder::path(it.key().toStdString()).isEmpty())
        << it.value().toStdString() << " names " << it.key().toStdString() << ", which the build does not draw";
}

TEST(IconsTest, EachDrawnIconHoldsA16And32PixelPicture) {
  app();
  const QDir bin(TREV_BIN_DIR);
  const QStringList files = bin.entryList({"*.ico", "*.ICO"}, QDir::Files);
  ASSERT_FALSE(files.isEmpty());
  QSet<QString> lower;
  for (const QString& file : files) {
    SCOPED_TRACE(file.toStdString());
    // The program finds pictures without regard to case: two spellings of one name would be a coin toss.
    EXPECT_FALSE(lower.contains(file.toLower()));
    lower.insert(file.toLower());
    QImageReader reader(bin.filePath(file));
    ASSERT_EQ(reader.imageCount(), 2);
    for (int size : {16, 32}) {
      const QImage image = reader.read();
      ASSERT_FALSE(image.isNull()) << reader.errorString().toStdString();
      EXPECT_EQ(image.size(), QSize(size, size));
      int opaque = 0;
      for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) opaque += qAlpha(image.pixel(x, y)) > 128;
      // Something to see, and not a filled square: the corners stay clear.
      if (file == "Blank.ico") {
        EXPECT_EQ(opaque, 0);
      } else {
        EXPECT_GT(opaque, size * size / 10) << size;
        EXPECT_LT(qAlpha(image.pixel(0, 0)), 128) << size;
      }
      reader.jumpToNextImage();
    }
    const QList<QSize> sizes = QIcon(bin.filePath(file)).availableSizes();
    EXPECT_TRUE(sizes.contains(QSize(16, 16)) && sizes.contains(QSize(32, 32)));
  }
}

}  // namespace
