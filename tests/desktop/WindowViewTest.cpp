#include "desktop/WindowView.h"

#include <gtest/gtest.h>
#include <QAccessible>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QWheelEvent>

#include "DesktopTestApp.h"
#include "FakeProgram.h"
#include "desktop/ControlFactory.h"
#include "desktop/ListControl.h"
#include "runtime/window/Events.h"

namespace trev {
namespace {

// Where a control's widget is drawn in its view.
QRect drawnIn(const QWidget& view, const QWidget* w) { return {w->mapTo(&view, QPoint(0, 0)), w->size()}; }

// Definitions give order; the view makes form rows, boxes and a button row of them.
TEST(WindowViewTest, FlowBecomesFormRowsAndAButtonRow) {
  test::app();
  WindowDef d("Loans");
  d.prompt("&Amount:");
  d.entry("LOC:AMOUNT", Var(), "@n12.2");
  d.prompt("Payment:");
  d.string("LOC:PAYMENT", Var(), "@n12.2");
  d.check("&Round", "LOC:ROUND");
  d.group("Totals").equate("?TOTALS");
  d.prompt("Sum:");
  d.string("LOC:SUM", Var(), "@n12.2");
  d.end();
  d.button("&Calculate").equate("?CALCULATE");
  d.button("E&xit").equate("?EXIT");
  WindowView v(test::snapshot(1, 1, d));

  auto at = [&](const char* equate) { return drawnIn(v, v.widget(QString(equate))); };
  const int amountPrompt = 1, paymentPrompt = 3;
  EXPECT_EQ(drawnIn(v, v.widget(amountPrompt)).y(), at("?LOC:AMOUNT").y()) << "a prompt and its field share a row";
  EXPECT_LT(drawnIn(v, v.widget(amountPrompt)).right(), at("?LOC:AMOUNT").x());
  EXPECT_EQ(drawnIn(v, v.widget(paymentPrompt)).x(), drawnIn(v, v.widget(amountPrompt)).x());
  EXPECT_EQ(drawnIn(v, v.widget(paymentPrompt)).y(), at("?LOC:PAYMENT").y());
  EXPECT_EQ(at("?LOC:PAYMENT").x(), at("?LOC:AMOUNT").x()) << "fields share a column";
  EXPECT_GT(at("?LOC:PAYMENT").y(), at("?LOC:AMOUNT").bottom());
  EXPECT_EQ(at("?LOC:ROUND").x(), at("?LOC:AMOUNT").x()) << "a check lines up with the fields";
  EXPECT_EQ(at("?CALCULATE").y(), at("?EXIT").y()) << "buttons share one row";
  EXPECT_LT(at("?CALCULATE").right(), at("?EXIT").x());
  EXPECT_GT(at("?CALCULATE").y(), at("?TOTALS").bottom());
  EXPECT_EQ(v.widget(QString("?LOC:SUM"))->parentWidget(), v.widget(QString("?TOTALS")))
      << "a group's controls are inside its box";

  // The prompt's hot key focuses the control after it.
  auto* prompt = qobject_cast<QLabel*>(v.widget(amountPrompt));
  EXPECT_EQ(prompt->buddy(), v.widget(QString("?LOC:AMOUNT")));
}

TEST(WindowViewTest, ExplicitCellsWinAndFlowFillsTheRest) {
  test::app();
  WindowDef d("Grid");
  d.prompt("A:");
  d.entry("A", Var(), "@s10");
  d.button("&Top").equate("?TOP").at(0, 0, 1, 2);
  d.button("&Side").equate("?SIDE").at(1, 2);
  WindowView v(test::snapshot(1, 1, d));
  auto at = [&](const char* equate) { return drawnIn(v, v.widget(QString(equate))); };
  EXPECT_LT(at("?TOP").bottom(), at("?SIDE").y()) << "row 0 above row 1";
  EXPECT_GT(at("?SIDE").x(), at("?A").right()) << "column 2 right of the field's column";
  EXPECT_GT(at("?A").y(), at("?SIDE").bottom()) << "flow skips rows the definition took";
  EXPECT_LT(drawnIn(v, v.widget(1)).right(), at("?A").x()) << "the flowing prompt and field share a row";
}

// A row of texts is one line: each part as wide as its text, in column order, whatever the
// form's columns are; a prompt and its field keep the form's two columns.
TEST(WindowViewTest, ARowOfTextsReadsAsOneLine) {
  test::app();
  WindowDef d("Loans");
  d.prompt("Periods:").at(0, 0);
  d.entry("PERIODS", Var(), "@n14.2").at(0, 1);
  d.prompt("X").at(1, 2);
  d.string("PERIODS", Var(), "@n4b").at(1, 1);
  d.prompt("(").at(1, 0);
  d.string("FREQUENCY", Var(), "@s12").at(1, 3);
  d.prompt(")").at(1, 4);
  d.prompt("Payments :").at(2, 0);
  d.string("PAYMENT", Var(), "@n12.2").at(2, 1);
  WindowSnapshot s = test::snapshot(1, 1, d);
  s.controls[3].text = "  12";  // as the picture pads it
  s.controls[5].text = "Monthly     ";
  WindowView v(s);
  v.adjustSize();
  v.show();
  QCoreApplication::processEvents();

  const int open = 5, count = 4, times = 3, frequency = 6, close = 7;
  std::vector<QWidget*> line;
  for (int n : {open, count, times, frequency, close}) line.push_back(v.widget(n));
  for (std::size_t i = 0; i < line.size(); ++i) {
    EXPECT_EQ(line[i]->y(), line[0]->y()) << "part " << i;
    if (i) EXPECT_GT(line[i]->x(), line[i - 1]->x()) << "part " << i << " in column order";
  }
  auto* freq = qobject_cast<QLabel*>(v.widget(frequency));
  EXPECT_EQ(freq->text(), "Monthly") << "a part shows its text without the picture's blanks";
  EXPECT_LT(v.widget(close)->x() - (freq->x() + freq->width()), QFontMetrics(freq->font()).horizontalAdvance("MM"))
      << "no gap of a picture's width before the closing bracket";
  EXPECT_EQ(drawnIn(v, v.widget(QString("?PAYMENT"))).x(), drawnIn(v, v.widget(QString("?PERIODS"))).x())
      << "a prompt and its value stay in the form's columns";
}

// Texts on the row right under a list stand under its columns, whatever the columns' widths;
// the list's width stays out of the fields and buttons above and below it.
TEST(WindowViewTest, TotalsStandUnderTheirColumns) {
  test::app();
  WindowDef d("Coinage");
  d.prompt("Amount :").at(0, 0);
  d.entry("AMOUNT", Var(), "@N-12.2B").at(0, 1);
  d.button("Choose").equate("?CHOOSE").at(0, 3);
  Ctl list = d.list("?LIST").at(1, 0, 1, 5);
  list.column({"Units", 56, 'R', "@n-14.2"});
  for (const char* h : {"200", "100", "50", "0.01"}) list.column({h, 40, 'R', "@n12"});
  for (int i = 1; i <= 4; ++i) d.string("T" + std::to_string(i), Var(), "@n12").at(2, i);
  d.button("Calculate").equate("?OK").at(3, 0);
  d.button("Exit").equate("?CANCEL").at(3, 3);
  WindowSnapshot s = test::snapshot(1, 1, d);
  for (ControlState& c : s.controls)
    if (c.kind == ControlKind::String) c.text = "           7";  // as the picture pads it
  WindowView v(s);
  v.resize(v.sizeHint().expandedTo(v.minimumSizeHint()));
  v.show();
  QCoreApplication::processEvents();

  auto* l = qobject_cast<ListControl*>(v.widget(QString("?LIST")));
  ASSERT_NE(l, nullptr);
  QHeaderView* h = l->header();
  EXPECT_LE(h->length(), l->viewport()->width()) << "every column shows without scrolling sideways";
  auto check = [&](const char* when) {
    for (int c = 1; c <= 4; ++c) {
      QWidget* total = v.widget(QString::fromStdString("?T" + std::to_string(c)));
      const int left = l->viewport()->mapTo(&v, QPoint(h->sectionViewportPosition(c), 0)).x();
      const QRect at(total->mapTo(&v, QPoint(0, 0)), total->size());
      EXPECT_GE(at.left(), left) << when << ": total " << c;
      EXPECT_LE(at.right(), left + h->sectionSize(c)) << when << ": total " << c;
      EXPECT_GT(at.width(), h->sectionSize(c) / 2) << when << ": total " << c << " as wide as its column";
      EXPECT_GE(at.top(), l->mapTo(&v, QPoint(0, l->height())).y()) << when << ": total " << c << " below the list";
      EXPECT_TRUE(total->isVisibleTo(&v)) << when;
      EXPECT_EQ(qobject_cast<QLabel*>(total)->text().trimmed(), "7");
    }
  };
  check("as opened");
  h->resizeSection(1, h->sectionSize(1) + 60);
  QCoreApplication::processEvents();
  l->horizontalScrollBar()->setValue(l->horizontalScrollBar()->maximum());  // the last column in view
  QCoreApplication::processEvents();
  check("a column made wider");

  // Their widths are their own (or their grid column's neighbour's), none of the list's.
  int natural = 0;
  for (int n : {1, 2, 3}) natural = std::max({natural, v.widget(n)->sizeHint().width(), v.widget(n)->minimumWidth()});
  for (const char* equate : {"?OK", "?CANCEL"})
    natural = std::max(natural, v.widget(QString(equate))->sizeHint().width());
  for (const char* equate : {"?AMOUNT", "?CHOOSE", "?OK", "?CANCEL"})
    EXPECT_LE(v.widget(QString(equate))->width(), natural) << equate << " keeps its own width beside the wide list";
}

// A list on a sheet's tab with rows of sums and averages under it (read-only fields, each row
// captioned in the first column): each figure stands under the column it sums or averages.
TEST(WindowViewTest, RowsOfTotalsStandUnderTheColumnsOfAListOnASheet) {
  test::app();
  WindowDef d("Index entries");
  d.sheet("?SHEET1").at(0, 0, 1, 4);
  d.tab("Group").equate("?TAB1");
  Ctl list = d.list("?LIST");
  list.column({"Animal Number", 60, 'L', "@s6"});
  for (const char* h : {"Days", "Begin Weight", "End Weight"}) list.column({h, 34, 'R', "@N6B"});
  d.end();
  d.end();
  d.prompt("Sum :").equate("?SUM:PROMPT").at(1, 0);
  d.entry("SUMBEGIN", Var(), "@N13B").readOnly().at(1, 2);
  d.entry("SUMEND", Var(), "@N13B").readOnly().at(1, 3);
  d.prompt("Average :").equate("?AVG:PROMPT").at(2, 0);
  d.entry("AVGDAYS", Var(), "@N6B").readOnly().at(2, 1);
  d.entry("AVGBEGIN", Var(), "@N6B").readOnly().at(2, 2);
  d.entry("AVGEND", Var(), "@N6B").readOnly().at(2, 3);
  d.button("Exit").equate("?CLOSE").at(3, 0);
  WindowView v(test::snapshot(1, 1, d));
  v.resize(v.sizeHint().expandedTo(v.minimumSizeHint()));
  v.show();
  QCoreApplication::processEvents();
  auto* l = qobject_cast<ListControl*>(v.widget(QString("?LIST")));
  ASSERT_NE(l, nullptr);
  QHeaderView* h = l->header();
  const struct {
    const char* equate;
    int column;
  } cases[] = {{"?SUM:PROMPT", 0}, {"?SUMBEGIN", 2}, {"?SUMEND", 3}, {"?AVG:PROMPT", 0},
               {"?AVGDAYS", 1},    {"?AVGBEGIN", 2}, {"?AVGEND", 3}};
  for (const auto& c : cases) {
    QWidget* w = v.widget(QString(c.equate));
    const int left = l->viewport()->mapTo(&v, QPoint(h->sectionViewportPosition(c.column), 0)).x();
    const QRect at(w->mapTo(&v, QPoint(0, 0)), w->size());
    EXPECT_GE(at.left(), left) << c.equate;
    EXPECT_LE(at.right(), left + h->sectionSize(c.column)) << c.equate;
    EXPECT_TRUE(w->isVisibleTo(&v)) << c.equate;
  }
  EXPECT_LT(v.widget(QString("?SUMBEGIN"))->mapTo(&v, QPoint(0, 0)).y(),
            v.widget(QString("?AVGBEGIN"))->mapTo(&v, QPoint(0, 0)).y())
      << "the sums' row above the averages' row";
}

// A list the program scrolls shows a thumb only when the program says rows lie beyond those in
// view, as long as their share and as far down as the rows before them; its arrows and the
// wheel ask the program for the next row, and it knows how many rows it has room for.
TEST(WindowViewTest, AListShowsAThumbWhereTheProgramsRowsLie) {
  test::app();
  ListControl l;
  l.setColumns({ListControl::Column{"Name", 80}});
  l.setProgramScrolled(true);
  l.resize(200, 200);
  l.show();
  auto rows = [&](int n, int top, int total) {
    std::vector<std::vector<QString>> r;
    for (int i = 0; i < n; ++i) r.push_back({QString("row %1").arg(i)});
    l.setRows(r);
    l.setRowsAround(top, n, total);
    QCoreApplication::processEvents();
  };
  rows(2, 0, 0);
  EXPECT_EQ(l.thumb()->maximum(), 0) << "every row shown";
  EXPECT_FALSE(l.thumb()->isEnabled());
  EXPECT_EQ(l.rowsFit(), l.viewport()->height() / l.sizeHintForRow(0));
  const struct { int top, total; } lying[] = {{0, 30}, {12, 30}, {20, 30}};
  for (const auto& at : lying) {
    rows(10, at.top, at.total);
    EXPECT_TRUE(l.thumb()->isEnabled()) << at.top;
    EXPECT_EQ(l.thumb()->maximum(), 20) << at.top;
    EXPECT_EQ(l.thumb()->pageStep(), 10) << at.top;
    EXPECT_EQ(l.thumb()->value(), at.top);
  }
  QSignalSpy keyed(&l, &ListControl::keyed);
  l.thumb()->triggerAction(QAbstractSlider::SliderSingleStepAdd);
  l.thumb()->triggerAction(QAbstractSlider::SliderSingleStepSub);
  QWheelEvent wheel(QPointF(20, 20), l.mapToGlobal(QPointF(20, 20)), {}, QPoint(0, -120), Qt::NoButton, {},
                    Qt::NoScrollPhase, false);
  QCoreApplication::sendEvent(l.viewport(), &wheel);
  ASSERT_EQ(keyed.count(), 3);
  EXPECT_EQ(keyed.at(0).at(0).toInt(), key::Down);
  EXPECT_EQ(keyed.at(1).at(0).toInt(), key::Up);
  EXPECT_EQ(keyed.at(2).at(0).toInt(), key::Down);
  // Made taller, it has room for more rows.
  const int before = l.rowsFit();
  l.resize(200, 400);
  QCoreApplication::processEvents();
  EXPECT_GT(l.rowsFit(), before);
}

// A double click is on the row under the pointer even when the program refilled the rows
// between its two clicks (its answer to the first); it was taken as a plain press.
TEST(WindowViewTest, ADoubleClickSurvivesARefillBetweenItsClicks) {
  test::app();
  ListControl l;
  l.setColumns({ListControl::Column{"Name", 80}});
  const std::vector<std::vector<QString>> rows = {{"one"}, {"two"}, {"three"}};
  l.setRows(rows);
  l.resize(200, 200);
  l.show();
  QCoreApplication::processEvents();
  QSignalSpy activated(&l, &ListControl::rowActivated);
  const QPoint at = l.visualRect(l.model()->index(1, 0)).center();
  for (const bool refill : {false, true}) {
    activated.clear();
    QTest::mouseClick(l.viewport(), Qt::LeftButton, {}, at);
    if (refill) l.setRows(rows);
    QMouseEvent second(QEvent::MouseButtonDblClick, at, l.viewport()->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                       {});
    QCoreApplication::sendEvent(l.viewport(), &second);
    ASSERT_EQ(activated.count(), 1) << (refill ? "refilled between the clicks" : "plain double click");
    EXPECT_EQ(activated.first().at(0).toInt(), 1);
    EXPECT_EQ(l.currentRow(), 1);
  }
}

// A list too wide for the screen keeps within it and scrolls sideways; each total stands under
// its column while the column's number is in view and is hidden while it is not, also when the
// program gives it a new value meanwhile.
TEST(WindowViewTest, AListWiderThanTheScreenScrollsAndItsTotalsFollow) {
  test::app();
  const int columns = 15;
  WindowDef d("Wide");
  d.prompt("Amount :").at(0, 0);
  d.entry("AMOUNT", Var(), "@N-12.2B").at(0, 1);
  Ctl list = d.list("?LIST").at(1, 0, 1, columns);
  list.column({"Units", 56, 'R', "@n-14.2"});
  for (int i = 1; i < columns; ++i) list.column({std::to_string(i), 100, 'R', "@n12"});
  for (int i = 1; i < columns; ++i) d.string("T" + std::to_string(i), Var(), "@n12").at(2, i);
  d.button("Exit").equate("?CANCEL").at(3, 0);
  WindowSnapshot s = test::snapshot(1, 1, d);
  for (ControlState& c : s.controls)
    if (c.kind == ControlKind::String) c.text = "           7";
  WindowView v(s);
  v.resize(v.sizeHint().expandedTo(v.minimumSizeHint()));
  v.show();
  QCoreApplication::processEvents();

  auto* l = qobject_cast<ListControl*>(v.widget(QString("?LIST")));
  ASSERT_NE(l, nullptr);
  QHeaderView* h = l->header();
  const int screen = l->screen()->availableGeometry().width();
  ASSERT_GT(h->length(), screen) << "the fixture must be wider than the test screen";
  EXPECT_LE(v.width(), screen) << "the window keeps within the screen";
  QScrollBar* across = l->horizontalScrollBar();
  EXPECT_GT(across->maximum(), 0) << "the hidden columns are reached by scrolling";

  auto total = [&](int c) { return v.widget(QString::fromStdString("?T" + std::to_string(c))); };
  // Shown totals lie under their columns, inside the rows' view; hidden ones belong to columns
  // whose right edge (where a number stands) is out of view.
  auto check = [&](const char* when) {
    const int viewLeft = l->viewport()->mapTo(&v, QPoint(0, 0)).x();
    const int viewRight = viewLeft + l->viewport()->width();
    int shown = 0;
    for (int c = 1; c < columns; ++c) {
      const int left = viewLeft + h->sectionViewportPosition(c), right = left + h->sectionSize(c);
      const bool inView = right <= viewRight && right - 20 >= viewLeft;
      const bool outOfView = right <= viewLeft || left >= viewRight;
      const QRect at(total(c)->mapTo(&v, QPoint(0, 0)), total(c)->size());
      if (total(c)->isVisibleTo(&v)) {
        ++shown;
        EXPECT_FALSE(outOfView) << when << ": total " << c << " shown for a column out of view";
        EXPECT_GE(at.left(), std::max(left, viewLeft)) << when << ": total " << c;
        EXPECT_LE(at.right(), std::min(right, viewRight)) << when << ": total " << c;
        EXPECT_GT(at.width(), 0) << when << ": total " << c;
        EXPECT_TRUE(v.rect().contains(at)) << when << ": total " << c << " inside the window";
      } else {
        EXPECT_FALSE(inView) << when << ": total " << c << " hidden while its number is in view";
      }
    }
    EXPECT_GT(shown, 1) << when;
  };
  check("as opened");
  EXPECT_TRUE(total(1)->isVisibleTo(&v));
  EXPECT_FALSE(total(columns - 1)->isVisibleTo(&v));

  // The program sets every total while the last is out of view: it stays hidden.
  WindowChanges changes;
  changes.id = 1;
  for (const ControlState& c : s.controls)
    if (c.kind == ControlKind::String) {
      changes.controls.push_back(c);
      changes.controls.back().text = "           8";
    }
  v.applyChanges(changes);
  QCoreApplication::processEvents();
  EXPECT_FALSE(total(columns - 1)->isVisibleTo(&v)) << "a new value does not bring it back out of place";
  check("after new values");

  across->setValue(across->maximum());
  QCoreApplication::processEvents();
  check("scrolled to the end");
  EXPECT_TRUE(total(columns - 1)->isVisibleTo(&v));
  EXPECT_FALSE(total(1)->isVisibleTo(&v));

  // A total the program hides stays hidden when its column comes into view.
  const int first = v.def().number("?T1");
  std::erase_if(changes.controls, [&](const ControlState& c) { return c.number != first; });
  ASSERT_EQ(changes.controls.size(), 1u);
  changes.controls[0].hidden = true;
  v.applyChanges(changes);
  across->setValue(0);
  QCoreApplication::processEvents();
  EXPECT_FALSE(total(1)->isVisibleTo(&v)) << "the program's hiding holds";
  EXPECT_TRUE(total(2)->isVisibleTo(&v));
}

TEST(WindowViewTest, StatesDrawHiddenDisabledAndColours) {
  test::app();
  WindowDef d("States");
  d.prompt("Result:");
  d.string("LOC:RESULT", Var(), "@n-12.2");
  d.button("&Go").equate("?GO");
  WindowSnapshot s = test::snapshot(1, 1, d);
  s.controls[1].text = "-305.79";
  s.controls[1].font.color = color::Red;
  s.controls[2].disabled = true;
  s.controls[0].hidden = true;
  WindowView v(s);
  v.show();
  auto* result = qobject_cast<QLabel*>(v.widget(QString("?LOC:RESULT")));
  EXPECT_EQ(result->text(), "-305.79");
  EXPECT_EQ(result->palette().color(QPalette::WindowText), QColor(255, 0, 0)) << "colours are 0xBBGGRR";
  EXPECT_TRUE(result->alignment() & Qt::AlignRight) << "numbers line up on the right";
  EXPECT_FALSE(v.widget(QString("?GO"))->isEnabled());
  EXPECT_FALSE(v.widget(1)->isVisible());
}

// A screen reader names an entry by its prompt; an introduction above it is not that prompt.
// A prompt's "&" is drawn as its hot key's underline even where no field follows it.
TEST(WindowViewTest, EveryFieldIsNamedByItsOwnPrompt) {
  test::app();
  WindowDef d("First account");
  d.prompt("No user exists yet. Create the first account;").at(0, 0, 1, 2);
  d.prompt("it becomes the supervisor.").at(1, 0, 1, 2);
  d.prompt("User name:").at(2, 0);
  d.entry("LOC:User", Var(), "@s20").equate("?USER").at(2, 1);
  d.prompt("&Password:").at(3, 0);
  d.entry("LOC:Password", Var(), "@s20").equate("?PASSWORD").at(3, 1);
  d.button("OK").equate("?OK").at(4, 0);
  d.prompt("&Number:").at(5, 0);
  d.string("LOC:Number", Var(), "@n3").at(5, 1);
  d.prompt("Repair && Maintenance :").at(6, 0);
  d.string("LOC:Repair", Var(), "@n12.2").at(6, 1);
  d.prompt("Total :").at(7, 0);
  d.string("LOC:Total", Var(), "@n12.2").at(7, 1);
  WindowView v(test::snapshot(1, 1, d));
  v.show();
  auto name = [&](const char* equate) {
    QAccessibleInterface* a = QAccessible::queryAccessibleInterface(v.widget(QString(equate)));
    return a ? a->text(QAccessible::Name).toStdString() : std::string("(no interface)");
  };
  EXPECT_EQ(name("?USER"), "User name:");
  EXPECT_EQ(name("?PASSWORD"), "Password:");
  auto* number = qobject_cast<QLabel*>(v.widget(8));
  ASSERT_NE(number, nullptr);
  EXPECT_NE(number->buddy(), nullptr) << "without a buddy a label draws its \"&\"";
  auto* repair = qobject_cast<QLabel*>(v.widget(10));
  ASSERT_NE(repair, nullptr);
  EXPECT_NE(repair->buddy(), nullptr) << "without a buddy a label draws \"&&\" as two";
}

TEST(WindowViewTest, PictureWidths) {
  struct Case {
    const char* picture;
    int chars;
  } cases[] = {{"@n12.2", 12}, {"@N-14.2", 14}, {"@s20", 20},     {"@S255", 255}, {"@n_6", 6},
               {"@D6", 12},    {"@T3", 10},     {"@P###-##P", 6}, {"", 0}};
  for (const Case& c : cases) EXPECT_EQ(ControlFactory::pictureWidth(c.picture), c.chars) << c.picture;
}

}  // namespace
}  // namespace trev
