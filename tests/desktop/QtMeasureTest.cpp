#include "desktop/QtMeasure.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QFontMetrics>
#include <QPushButton>

#include "DesktopTestApp.h"
#include "desktop/ControlFactory.h"
#include "runtime/values/Decimal.h"

namespace trev {
namespace {

ControlState stateOf(const ControlDef& d) {
  ControlState s;
  s.number = d.number;
  s.kind = d.kind;
  s.text = d.text;
  return s;
}

// The model's room for a control is what the style draws, its style sheet included.
TEST(QtMeasure, AControlsRoomIsTheStyles) {
  test::app();
  WindowDef w("Measure");
  const int buttonNumber = w.button("A &long caption");
  const int checkNumber = w.check("Every month");
  const ControlDef button = *w.find(buttonNumber), check = *w.find(checkNumber);
  const QString sheet = "QPushButton { padding: 4px 30px; border: 3px solid black; }";
  const QtMeasure plain(QApplication::font()), styled(QApplication::font(), sheet);

  QWidget host;
  host.setStyleSheet(sheet);
  QPushButton drawn(QString::fromStdString(button.text), &host);
  drawn.ensurePolished();
  const LayoutSize got = styled.control(button, stateOf(button), {});
  EXPECT_EQ(got.width, drawn.sizeHint().expandedTo(drawn.minimumSizeHint()).width());
  EXPECT_EQ(got.height, drawn.sizeHint().expandedTo(drawn.minimumSizeHint()).height());
  EXPECT_GT(got.width, plain.control(button, stateOf(button), {}).width) << "the sheet's padding counts";
  // A check is wider than its text by its indicator.
  const QFontMetrics fm(QApplication::font());
  EXPECT_GT(plain.control(check, stateOf(check), {}).width, fm.horizontalAdvance("Every month"));
  // Texts: "&" marks the hot key and takes no room.
  EXPECT_EQ(plain.text("A &long", {}, {}).width, fm.size(Qt::TextShowMnemonic, "A &long").width());
  EXPECT_EQ(plain.unitX({}), DialogUnits::of(QApplication::font()).x);
  // A bigger font for the window gives bigger units and texts.
  FontDef big;
  big.size = QApplication::font().pointSize() * 2;
  EXPECT_GT(plain.unitY(big), plain.unitY({}));
  EXPECT_GT(plain.text("Amount", {}, big).width, plain.text("Amount", {}, {}).width);
}

// The model laid out with Qt's metrics: a form's rows line up and nothing is reported.
TEST(QtMeasure, AFormLaidOutInQtsMetricsHasNoProblems) {
  test::app();
  static Dec<9, 2> AMOUNT, RATE;
  WindowDef w("Form");
  w.prompt("&Amount:");
  const int amount = w.entry("AMOUNT", AMOUNT, "@N9.2");
  w.prompt("&Rate:");
  const int rate = w.entry("RATE", RATE, "@N9.2");
  w.group("Frequency");
  w.check("Every month");
  w.end();
  w.button("OK");
  w.button("Cancel");
  std::vector<ControlState> states;
  for (const ControlDef& d : w.controls()) states.push_back(stateOf(d));
  const QtMeasure m(QApplication::font());
  const WindowLayout l = layOut(w, states, m);
  EXPECT_EQ(l.find(amount)->rect.x, l.find(rate)->rect.x);
  EXPECT_GE(l.find(amount)->rect.width, 9 * QFontMetrics(QApplication::font()).horizontalAdvance('9'));
  EXPECT_TRUE(layoutProblems(w, states, l, m, w.caption).empty());
}

}  // namespace
}  // namespace trev
