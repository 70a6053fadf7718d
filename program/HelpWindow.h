#pragma once
#include <QWidget>

class QLabel;
class QLineEdit;
class QTextBrowser;
class QTreeWidget;

namespace trev {

// The help window: the help file's sections as contents, the text, and a search that lists
// the sections holding a word.
class HelpWindow : public QWidget {
  Q_OBJECT
 public:
  explicit HelpWindow(QWidget* parent = nullptr);
  void showFile(const QString& file, int command);  // command: HelpCommand as int

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void placeOverCaller();
  void fillContents();
  void search(const QString& word);
  QString file_;
  QTreeWidget* contents_;
  QTextBrowser* text_;
  QLineEdit* find_;
  QLabel* findLabel_;
};

// Makes the frame's help commands open the help window (call on the GUI thread).
void installHelpWindow();

}  // namespace trev
