#pragma once
#include <QIcon>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QTreeView>
#include <vector>

namespace trev {

// A list with columns: rows arrive as column texts from the program; the user's row choice,
// double click and right click go back as signals. Sorting and editing stay with the program.
class ListControl : public QTreeView {
  Q_OBJECT
 public:
  struct Column {
    QString header;
    int width = 0;  // pixels; 0 sizes to the header
    Qt::Alignment align = Qt::AlignLeft;
    Qt::Alignment headerAlign = Qt::AlignLeft;
    bool iconColumn = false;  // texts are icon numbers into the list's icons
  };

  explicit ListControl(QWidget* parent = nullptr);

  void setColumns(const std::vector<Column>& columns);
  void setIcons(const QList<QIcon>& icons);  // icon n (1-based) shown for cell text "n"
  void setRows(const std::vector<std::vector<QString>>& rows);
  void setCurrentRow(int row);  // 0-based; -1 clears
  int currentRow() const;
  int rowCount() const { return model_.rowCount(); }
  QString cell(int row, int column) const;
  int columnAt(int x) const;  // column under a viewport x, -1 when none
  // A browse holds the rows and shows the ones in view: its list's scroll keys and wheel go
  // to the program instead of moving within the rows shown.
  // Its thumb (0..100, approximate) is the program's too: dragging it reports where it is.
  void setProgramScrolled(bool on);
  bool programScrolled() const { return programScrolled_; }
  void setThumb(int percent);  // where the program says the rows shown lie (0..100)
  // Where the rows shown lie in the program's rows: `top` rows before them, `total` in all (0:
  // every row is shown). The thumb is sized and placed by it; with no row beyond those shown
  // it has no thumb.
  void setRowsAround(int top, int shown, int total);
  bool rowsHidden() const { return aroundTotal_ > aroundShown_; }
  QScrollBar* thumb() const { return thumb_; }
  // Whole rows its rows' area has room for (at least 1); 0 until a row tells their height.
  int rowsFit() const;
  // Wide enough for every column as designed (widened to heading and picture), within a small
  // screen. With whole columns (a window of a fixed size, which the user cannot widen) as wide
  // as the columns themselves, but within the screen the list is on: beyond that it scrolls
  // sideways.
  QSize sizeHint() const override;
  // The room it asks for from its columns as designed and their headings, whatever width a
  // stretched last column has now: what a layout may give it without chasing its own size.
  QSize naturalSizeHint() const;
  void setWholeColumns(bool on) { wholeColumns_ = on; }
  bool wholeColumns() const { return wholeColumns_; }
  int screenRoom() const;  // the widest the list may be on its screen

 signals:
  void rowChosen(int row);                       // by the user: click or keys
  void rowActivated(int row, QPoint globalPos);  // double click, where it was
  void rightClicked(int row, int column, QPoint globalPos);
  void rightDoubleClicked(int row, QPoint globalPos);
  // Keys the program handles itself in a list: typed characters (locators), Backspace,
  // Insert, Delete, Enter, the context-menu key; when program-scrolled also Up, Down, Page Up,
  // Page Down, Home, End.
  void keyed(int code, const QString& text);
  void thumbMoved(int percent, bool dropped);  // program-scrolled lists

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void updateGeometries() override;

 private:
  QSize hintWith(bool drawnWidths) const;
  QStandardItemModel model_;
  std::vector<Column> columns_;
  QList<QIcon> icons_;
  bool fromProgram_ = false;
  bool programScrolled_ = false;
  QScrollBar* thumb_ = nullptr;
  bool wholeColumns_ = false;
  void placeThumb();
  void fitThumb();
  int aroundTop_ = 0, aroundShown_ = 0, aroundTotal_ = 0;
  bool aroundKnown_ = false;
  static constexpr int kSmallScreen = 1100;
};

}  // namespace trev
