// The farm tools on the Qt desktop, with real clicks and keys: what a user sees and touches.
#include <gtest/gtest.h>
#include <unistd.h>
#include <QApplication>
#include <QElapsedTimer>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>

#include <filesystem>

#include "desktop/QtDesktop.h"
#include "desktop/WindowView.h"
#include "farm/Calculator.h"
#include "farm/Convert.h"
#include "farm/DateDiff.h"
#include "runtime/window/ProcedureRegistry.h"
#include "runtime/window/Thread.h"
#include "tests/desktop/QtProgramFixture.h"

namespace trev {
namespace {

using test::app;
using test::waitForProgram;

// A tool started on its own thread, drawn by the Qt desktop, in a data folder of its own.
struct QtTool : test::QtProgramFixture {
  void start(void (*procedure)()) {
    START(procedure, 25000);
    ASSERT_TRUE(waitForProgram([&] { return !desk->windows().isEmpty(); }));
    id = desk->windows().back();
    ASSERT_TRUE(waitForProgram([&] { return desk->host(id) && desk->host(id)->isVisible(); }));
    desk->host(id)->activateWindow();
    idle();
  }
  template <class W = QWidget>
  W* widget(const char* equate) {
    auto* w = qobject_cast<W*>(desk->view(id)->widget(QString(equate)));
    EXPECT_TRUE(w) << equate;
    return w;
  }
  // A click at the widget's centre as drawn: whatever lies on top there receives it.
  void click(QWidget* w) {
    QWidget* top = w->window();
    const QPoint at = w->mapTo(top, w->rect().center());
    QWidget* target = top->childAt(at);
    ASSERT_TRUE(target);
    QTest::mouseClick(target, Qt::LeftButton, {}, target->mapFrom(top, at));
    idle();
  }
  void key(QWidget* w, Qt::Key k, Qt::KeyboardModifiers m = {}) {
    QTest::keyClick(w, k, m);
    idle();
  }
  // What the window shows at a control: a line edit's or a label's text.
  QString shown(const char* equate) {
    QWidget* w = widget(equate);
    if (auto* e = qobject_cast<QLineEdit*>(w)) return e->text().trimmed();
    if (auto* l = qobject_cast<QLabel*>(w)) return l->text().trimmed();
    return {};
  }
};

// Conversions: one box of two columns of 13 radios, each with its letter inside the box
// on the radio's line, before it, and no caption cut.
TEST_F(QtTool, ConversionPairsStandInTwoColumnsWithTheirLetters) {
  start(Convert);
  auto* box = widget<QGroupBox>("?RADIOVALUE");
  ASSERT_TRUE(box);
  const int left = widget("?RADIOVALUE:RADIO1")->x(), right = widget("?RADIOVALUE:RADIO14")->x();
  EXPECT_GT(right, left);
  for (int i = 1; i <= kConvertPairCount; ++i) {
    std::string n = std::to_string(i);
    auto* radio = widget<QRadioButton>(("?RADIOVALUE:RADIO" + n).c_str());
    auto* letter = widget<QLabel>(("?STRING" + n).c_str());
    ASSERT_TRUE(radio && letter);
    EXPECT_TRUE(radio->isVisible()) << n;
    EXPECT_EQ(letter->parentWidget(), box) << "letter " << n << " lies outside the option box";
    EXPECT_EQ(radio->x(), i <= 13 ? left : right) << n;
    EXPECT_LT(letter->geometry().right(), radio->x()) << n;
    EXPECT_LE(std::abs(letter->geometry().center().y() - radio->geometry().center().y()), 2) << n;
    EXPECT_GE(radio->width(), radio->sizeHint().width()) << "caption cut: " << radio->text().toStdString();
  }
  // A click reaches every radio, the first pairs too.
  click(widget("?RADIOVALUE:RADIO3"));
  EXPECT_EQ(shown("?UNIT"), "yrd");
  click(widget("?RADIOVALUE:RADIO19"));
  EXPECT_EQ(shown("?TOUNIT"), "100kPa");
}

// The number typed stays in the input when the input loses the focus; Enter in the input
// presses Calculate.
TEST_F(QtTool, ConversionInputSurvivesFocusLossAndEnterCalculates) {
  start(Convert);
  auto* input = widget<QLineEdit>("?INPUT");
  ASSERT_TRUE(input);
  auto type = [&](const char* text) {
    click(input);
    input->selectAll();
    QTest::keyClicks(input, text);
    idle();
  };
  type("3");
  click(widget("?RADIOVALUE:RADIO1"));  // the input loses the focus
  EXPECT_EQ(input->text().trimmed(), "3");
  EXPECT_EQ(shown("?OUTPUT2"), "");
  type("30");
  key(input, Qt::Key_Return);
  EXPECT_EQ(input->text().trimmed(), "30");
  EXPECT_EQ(shown("?OUTPUT2"), "76.2");
  EXPECT_EQ(shown("?OUTPUT1"), "11.81102361");
}

// Calculator: a display that looks like one, keys inside the framed box that take clicks,
// and the keyboard.
TEST_F(QtTool, CalculatorDisplayAndKeys) {
  start(StartCalculator);
  // A read-out: framed, its number to the right, nothing to type into.
  auto* display = widget<QLabel>("?NUMBER");
  ASSERT_TRUE(display);
  EXPECT_NE(display->frameShape(), QFrame::NoFrame);
  EXPECT_TRUE(display->alignment() & Qt::AlignRight);
  EXPECT_EQ(display->focusPolicy(), Qt::NoFocus);
  for (const char* digit : {"?SEVEN", "?EIGHT", "?ONE", "?ZERO"}) click(widget(digit));
  EXPECT_EQ(shown("?NUMBER"), "7810");
  click(widget("?CLEAR"));
  EXPECT_EQ(shown("?NUMBER"), "0");
}

// Date difference: dates typed as a user types them, Calculate clicked; every result shows
// in full beside its caption.
TEST_F(QtTool, DateDifferenceShowsEveryResult) {
  start(DateDiff);
  auto type = [&](const char* equate, const char* text) {
    auto* e = widget<QLineEdit>(equate);
    ASSERT_TRUE(e);
    click(e);
    e->selectAll();
    QTest::keyClicks(e, text);
    key(e, Qt::Key_Tab);
  };
  type("?STARTDATE", "15/03/2020");
  type("?ENDDATE", "10/03/2021");
  click(widget("?BUTTON1"));
  const std::pair<const char*, const char*> shows[] = {
      {"?DIFFDAY", "360"}, {"?DIFFMONTH", "11"}, {"?DIFFYEAR", "0"},          {"?YEARMONTH", "11"},
      {"?YEARDAY", "26"},  {"?YEARDAY:2", "26"}, {"?STARTWEEKDAY", "Sunday"}, {"?ENDMONTH", "March"},
  };
  for (auto [equate, text] : shows) EXPECT_EQ(shown(equate), text) << equate;
  type("?EXTRADAYS", "-1");
  EXPECT_EQ(shown("?OTHERDAY"), "14");
  EXPECT_EQ(shown("?OTHERWEEKDAY"), "Saturday");
  for (const char* equate : {"?DIFFMONTH:PROMPT", "?YEARDAY:2:PROMPT", "?STARTWEEKDAY", "?OTHERMONTH"}) {
    auto* label = widget<QLabel>(equate);
    ASSERT_TRUE(label);
    EXPECT_GE(label->width(), label->sizeHint().width()) << equate;
  }
}

}  // namespace
}  // namespace trev
