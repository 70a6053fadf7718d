/*
 * Tests the help window against small HTML files written to a temporary folder and against the
 * help files built beside the program. Each test shows a file with a help command, then finds the
 * window's widgets by type: the tree's visible top-level items are the sections still shown, the
 * line edit is the search box and the text browser is the page. Typing a word hides the sections
 * that lack it, and the Search command empties the box again.
 */
#include "program/HelpWindow.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QTextBrowser>
#include <QTreeWidget>
#include <filesystem>
#include <fstream>

#include "core/frame/HelpFile.h"

namespace fs = std::filesystem;
using namespace trev;

namespace {

// Unlike the shared desktop helper, this one sets no platform, so the environment's
// QT_QPA_PLATFORM decides where the windows open.
QApplication& app() {
  static int argc = 1;
  static char name[] = "trev_desktop_help_tests";
  static char* argv[] = {name, nullptr};
  // Never destroyed, as in the other desktop tests: the input devices a key event registers
  // must not outlive the application at the process's exit.
  static QApplication* a = new QApplication(argc, argv);
  return *a;
}

// Collects the first-column text of each top-level tree item that is not hidden, in tree order;
// the window is assumed to hold a QTreeWidget, since the pointer is not checked.
QStringList shownSections(const HelpWindow& w) {
  QStringList r;
  auto* tree = w.findChild<QTreeWidget*>();
  for (int i = 0; i < tree->topLevelItemCount(); ++i)
    if (!tree->topLevelItem(i)->isHidden()) r << tree->topLevelItem(i)->text(0);
  return r;
}

class HelpWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    app();
    // The process id in the folder name keeps test programs run side by side from sharing one
    // folder.
    dir_ = fs::temp_directory_path() / ("trev-help-" + std::to_string(getpid()));
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }
  fs::path dir_;
};

TEST_F(HelpWindowTest, ContentsListTheSectionsAndSearchKeepsThoseWithTheWord) {
  const fs::path file = dir_ / "Treve.html";
  std::ofstream(file) << "<html><head><title>Farm help</title></head><body>\n"
                         "<h2 id=\"contents\">Contents</h2><p>Every tool of the program.</p>\n"
                         "<h2 id=\"loans\">Loans <i>and</i> interest</h2><p>The payment of a loan.</p>\n"
                         "<h2 id=\"tables\">Tables</h2><p>Brooding times of hens and geese.</p>\n"
                         "<h2 id=\"using-help\">How to use Help</h2><p>Type a word to search.</p>\n"
                         "</body></html>\n";
  HelpWindow w;
  w.showFile(QString::fromStdString(file.string()), static_cast<int>(HelpCommand::Contents));
  EXPECT_TRUE(w.isVisible());
  EXPECT_EQ(w.windowTitle(), "Farm help");
  // The <i> tags are dropped, so a heading shows as its plain text.
  EXPECT_EQ(shownSections(w), QStringList({"Contents", "Loans and interest", "Tables", "How to use Help"}));

  auto* find = w.findChild<QLineEdit*>();
  auto* text = w.findChild<QTextBrowser*>();
  // Besides narrowing the sections, the search selects the match in the page, spelled with the
  // page's own case.
  find->setText("BROODING");  // without regard to case
  EXPECT_EQ(shownSections(w), QStringList({"Tables"}));
  EXPECT_EQ(text->textCursor().selectedText(), "Brooding");
  find->setText("payment");
  EXPECT_EQ(shownSections(w), QStringList({"Loans and interest"}));
  find->setText("wheat");
  EXPECT_TRUE(shownSections(w).isEmpty());
  // An empty word shows all four sections again.
  find->clear();
  EXPECT_EQ(shownSections(w).size(), 4);

  // Search starts with an empty word in the search box.
  find->setText("hens");
  w.showFile(QString::fromStdString(file.string()), static_cast<int>(HelpCommand::Search));
  EXPECT_TRUE(find->text().isEmpty());
  EXPECT_EQ(shownSections(w).size(), 4);
}

TEST_F(HelpWindowTest, AMissingFileSaysSo) {
  HelpWindow w;
  w.showFile(QString::fromStdString((dir_ / "Treva.html").string()), static_cast<int>(HelpCommand::Contents));
  EXPECT_TRUE(w.findChild<QTextBrowser*>()->toPlainText().contains("missing"));
  EXPECT_TRUE(shownSections(w).isEmpty());
}

TEST_F(HelpWindowTest, TheShippedHelpHasContentsInBothLanguages) {
  for (const char* name : {"Treve.html", "Treva.html"}) {
    HelpWindow w;
    // TREV_BIN_DIR is where the build places the shipped help files.
    w.showFile(QString(TREV_BIN_DIR) + "/" + name, static_cast<int>(HelpCommand::Contents));
    const QStringList sections = shownSections(w);
    EXPECT_GE(sections.size(), 5) << name;
    // the language menu's section is found by its word
    w.findChild<QLineEdit*>()->setText(std::string(name) == "Treva.html" ? "Taal" : "Language");
    EXPECT_FALSE(shownSections(w).isEmpty()) << name;
    // Fewer sections than before shows that the word filtered the list rather than matching every
    // section.
    EXPECT_LT(shownSections(w).size(), sections.size()) << name;
  }
}

// Help speaks its file's language and Esc closes it, as it closes a dialog.
TEST_F(HelpWindowTest, SearchSpeaksTheFilesLanguageAndEscCloses) {
  for (auto [name, search] : {std::pair{"Treve.html", "Search:"}, std::pair{"Treva.html", "Soek:"}}) {
    HelpWindow w;
    w.showFile(QString(TREV_BIN_DIR) + "/" + name, static_cast<int>(HelpCommand::Search));
    QLabel* label = nullptr;
    for (QLabel* l : w.findChildren<QLabel*>())
      if (l->buddy() == w.findChild<QLineEdit*>()) label = l;
    ASSERT_NE(label, nullptr) << name;
    EXPECT_EQ(label->text().toStdString(), search) << name;
    ASSERT_TRUE(w.isVisible());
    // Esc goes to the focused search box, not to the window, so the key must close the window from
    // inside the field.
    QTest::keyClick(w.findChild<QLineEdit*>(), Qt::Key_Escape);
    EXPECT_FALSE(w.isVisible()) << name << ": Esc in the search box";
  }
}

}  // namespace
