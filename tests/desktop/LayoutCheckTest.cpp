/*
 * Google Test cases for the layout check: each test builds window definitions, opens them on a
 * QtDesktop that a fake program drives, and runs layoutProblems (or SizeWatch) on the widget that
 * hosts each window. The fixture opens a frame first, and every window under test opens after it
 * under a fresh id. Some tests expect named problems, either from a broken definition or from a
 * widget moved, resized or restyled after it opened. Others expect no problem at all, so the check
 * cannot pass by always complaining. A window is only checked after open has waited for its host
 * and flushed pending layout requests, so the sizes read are the settled ones.
 */
#include "desktop/LayoutCheck.h"

#include <gtest/gtest.h>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTest>

#include "DesktopTestApp.h"
#include "FakeProgram.h"
#include "desktop/ListControl.h"
#include "desktop/QtDesktop.h"
#include "desktop/WindowView.h"

namespace trev {
namespace {

using test::snapshot;
using test::waitFor;

// The frame always has id 1; windows under test take ids from 11 upward, counted in lastId, so
// desk->host(lastId) names the newest window.
class LayoutCheckTest : public ::testing::Test {
 protected:
  // The frame opens first, so an MdiChild opened later lies inside the frame's area; the tests
  // that move a tool rely on the host's parent widget being that area.
  void SetUp() override {
    test::app();
    desk = std::make_unique<QtDesktop>(program.port());
    WindowDef frame("Trevalo");
    frame.type = WindowType::Frame;
    open(snapshot(1, 1, frame));
  }
  // Destroys the desktop, and with it every window opened during the test, before the next test
  // builds a new one.
  void TearDown() override { desk.reset(); }

  // opened is called from a program thread, as the running program sends it; waitFor polls until
  // the host widget exists. Flushing LayoutRequest events applies pending layouts so geometry read
  // afterwards is final. An ASSERT here returns only from open, not from the calling test.
  void open(const WindowSnapshot& s) {
    test::fromProgramThread([&] { desk->opened(s); });
    ASSERT_TRUE(waitFor([&] { return desk->host(s.id) != nullptr; }));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
  }
  // Opens d under the next id and checks it in the given language; BrokenDefinitionsAreNamed
  // passes 2 and expects each message to say "language 2".
  std::vector<std::string> problemsOf(const WindowDef& d, int language = 0) {
    open(snapshot(++lastId, 2, d));
    return layoutProblems(*desk->host(lastId), language);
  }
  // Each message ends with a newline, so no messages give "" and tests can compare the result with
  // an empty string.
  static std::string joined(const std::vector<std::string>& v) {
    std::string out;
    for (const auto& s : v) out += s + "\n";
    return out;
  }

  // The desktop is built on this fake program's port in SetUp.
  test::FakeProgram program;
  std::unique_ptr<QtDesktop> desk;
  // Starts at 10 so the first window under test gets id 11, clear of the frame's id 1.
  WindowId lastId = 10;
};

// Definitions a user would see broken, each with the words its message must hold.
TEST_F(LayoutCheckTest, BrokenDefinitionsAreNamed) {
  // what names the case in failure output; make builds a fresh definition for each run; every
  // string in expected must appear somewhere in the joined messages.
  struct Case {
    const char* what;
    std::function<WindowDef()> make;
    std::vector<std::string> expected;
  };
  const std::vector<Case> cases = {
      {"two controls at one place",
       [] {
         WindowDef d("Two at once");
         d.prompt("Amount :").at(0, 0);
         d.button("Calculate").equate("?OK").at(1, 0);
         // Same cell as the Calculate button, so the message must name the window title and both
         // equates.
         d.button("Exit").equate("?CANCEL").at(1, 0);
         return d;
       },
       {"\"Two at once\"", "?OK", "?CANCEL", "overlap"}},
      {"an update form whose OK is not its default button",
       [] {
         WindowDef d("Payment");
         d.prompt("&Amount :").at(0, 0);
         d.entry("AMOUNT", Var(), "@N12.2").at(0, 1);
         // Neither button is marked defaultButton(), unlike the sound forms below, so the OK of
         // this update form is reported.
         d.button("OK").equate("?OK").at(1, 0);
         d.button("Cancel").equate("?CANCEL").at(1, 1);
         return d;
       },
       {"\"Payment\"", "update form", "?OK", "not its default button"}},
      {"a caption too long for its designed size",
       [] {
         WindowDef d("Too long");
         d.prompt("Amount :");
         d.entry("AMOUNT", Var(), "@N10.2");
         // Fixed geometry keeps the prompt at its designed size, which the long caption cannot
         // fit.
         d.prompt("A caption far too long for the few units it was given").equate("?LONG").geometry(4, 40, 20, 10);
         return d;
       },
       {"\"Too long\"", "?LONG", "A caption far too long", "needs"}},
      {"a button text cut by its designed size",
       [] {
         WindowDef d("Narrow button");
         d.button("Calculate the whole schedule").equate("?OK").geometry(4, 4, 20, 14);
         return d;
       },
       {"button ?OK", "needs"}},
      {"a value wider than its entry",
       [] {
         WindowDef d("Narrow entry");
         // Wide letters in a text picture: the entry is sized by the average character.
         d.entry("AMOUNT", Var(), "@S13").geometry(4, 4, 24, 12).def().text = "MWMWMWMWMWMWM";
         return d;
       },
       {"entry ?AMOUNT", "MWMWMWMWMWMWM", "needs"}},
      {"tab captions wider than their sheet",
       [] {
         WindowDef d("Tabs");
         // Each tab and the sheet itself need their own end(), hence three.
         d.sheet().equate("?SHEET1").geometry(4, 4, 40, 40);
         d.tab("The first page of the register");
         d.end();
         d.tab("The second page of the register");
         d.end();
         d.end();
         return d;
       },
       {"tabs of ?SHEET1", "need"}},
      {"a group caption wider than its group",
       [] {
         WindowDef d("Group");
         d.group("Totals of the whole season so far").equate("?GROUP1").geometry(4, 4, 30, 30);
         d.end();
         return d;
       },
       {"caption of ?GROUP1", "Totals of the whole season so far"}},
      {"a control placed outside its group",
       [] {
         WindowDef d("Far away");
         d.group("Totals").equate("?GROUP1").at(0, 0);
         d.prompt("Here").at(0, 0);
         // Placed at 400 across, far from the group that sits in cell (0,0), yet declared inside
         // it.
         d.region().equate("?AWAY").geometry(400, 10, 20, 10);
         d.end();
         return d;
       },
       {"?AWAY", "outside its group ?GROUP1"}},
      {"a list whose columns are wider than its resizable window",
       [] {
         WindowDef d("Wide list");
         d.resizable = true;
         Ctl list = d.list("?LIST");
         // Sixteen columns of 20 each; in a resizable window the list must scroll sideways and the
         // message says so.
         for (int i = 0; i < 16; ++i) list.column({"Column", 20, 'L', "@s30"});
         d.button("Close").equate("?CLOSE");
         return d;
       },
       {"list ?LIST scrolls sideways", "need"}},
      {"a radio under a region drawn over it",
       [] {
         WindowDef d("Covered");
         d.option("Pick", "PICK", Var()).geometry(0, 0, 100, 60);
         d.radio("First").equate("?PICK:RADIO1");
         d.radio("Second").equate("?PICK:RADIO2");
         d.end();
         // Same rectangle as the option box and declared after it; the sound twin in
         // SoundWindowsPass marks this region overlay() and passes.
         d.region().equate("?COVER").geometry(0, 0, 100, 60);
         return d;
       },
       {"?PICK:RADIO1 cannot be clicked", "?COVER"}},
  };
  // Every case runs in language 2, and the messages must carry the language as well as the case's
  // own words.
  for (const Case& c : cases) {
    const auto problems = problemsOf(c.make(), 2);
    const std::string all = joined(problems);
    EXPECT_FALSE(problems.empty()) << c.what;
    for (const std::string& e : c.expected)
      EXPECT_NE(all.find(e), std::string::npos) << c.what << ": " << e << " in\n" << all;
    EXPECT_NE(all.find("language 2"), std::string::npos) << c.what;
  }
}

// Windows as the tools build them: the check finds nothing, so it cannot only cry wolf.
TEST_F(LayoutCheckTest, SoundWindowsPass) {
  struct Case {
    const char* what;
    std::function<WindowDef()> make;
  };
  const std::vector<Case> cases = {
      {"a form of prompts, entries and buttons",
       [] {
         WindowDef d("Loans");
         d.prompt("&Amount :");
         d.entry("AMOUNT", Var(), "@N12.2");
         d.prompt("&Rate :");
         d.entry("RATE", Var(), "@N7.3");
         d.check("&Monthly");
         // The default button this form marks is what the Payment case lacks.
         d.button("&Calculate").equate("?OK").defaultButton();
         d.button("E&xit").equate("?CANCEL");
         return d;
       }},
      {"a region marked as an overlay over its controls",
       [] {
         WindowDef d("Overlay");
         d.option("Pick", "PICK", Var()).geometry(0, 0, 100, 60);
         d.radio("First");
         d.end();
         d.region().equate("?COVER").geometry(0, 0, 100, 60).overlay();
         return d;
       }},
      {"a box drawn around a block of buttons",
       [] {
         WindowDef d("Keys");
         d.type = WindowType::Window;
         d.button("1").equate("?ONE").at(1, 0);
         d.button("2").equate("?TWO").at(1, 1);
         d.button("+").equate("?ADD").at(1, 2);
         // A box drawn over the cells of a block of buttons must not count as the box overlapping
         // them.
         d.box().equate("?BOX1").at(1, 0, 2, 2);
         d.button("3").equate("?THREE").at(2, 0);
         d.button("4").equate("?FOUR").at(2, 1);
         d.string("NUMBER", Var(), "@S16").at(0, 0, 1, 3).readout();
         return d;
       }},
      {"a list whose designed columns are narrower than their headings",
       [] {
         WindowDef d("Entries");
         // Designed widths of 10 and 8 are narrower than the headings; the list widens them
         // instead of reporting them.
         d.list("?LIST").column({"Date of the payment", 10, 'L', "@D6"}).column({"Amount", 8, 'R', "@N-14.2"});
         d.button("Close").equate("?CLOSE");
         return d;
       }},
      {"a fixed window with totals under a list wider than a small screen",
       [] {
         WindowDef d("Coinage");
         d.prompt("Amount :").at(0, 0);
         d.entry("AMOUNT", Var(), "@N-12.2B").at(0, 1);
         d.button("Choose Notes ").equate("?CHOOSENOTES").at(0, 3);
         Ctl list = d.list("?LIST").at(1, 0, 1, 15);
         list.column({"Units", 56, 'R', "@n-14.2"});
         // 15 columns in all, 56 + 14 × 40 designed units, with a total under each numbered column
         // in row 2.
         for (int i = 1; i < 15; ++i) list.column({std::to_string(i), 40, 'R', "@n12"});
         for (int i = 1; i < 15; ++i) d.string("T" + std::to_string(i), Var(), "@n12").at(2, i);
         d.button("Calculate").equate("?OK").defaultButton().at(3, 0);
         d.button("Exit").equate("?CANCEL").at(3, 3);
         return d;
       }},
      {"a window whose caption is longer than its content",
       [] {
         // A title longer than the content must not be reported as a cut caption.
         WindowDef d("Log in - Trevalo Version 1 | Main program of the farm");
         d.type = WindowType::Window;
         d.prompt("Name :");
         d.entry("NAME", Var(), "@S10");
         return d;
       }},
  };
  for (const Case& c : cases) {
    const auto problems = problemsOf(c.make());
    EXPECT_TRUE(problems.empty()) << c.what << ":\n" << joined(problems);
  }
}

// An option box honours its radios' cells: two columns of radios, each with its letter beside it.
TEST_F(LayoutCheckTest, OptionBoxHonoursCells) {
  WindowDef d("Conversions");
  d.option("Conversions", "RADIOVALUE", Var()).at(0, 0);
  const char* captions[] = {"inch <-> cm", "ft <-> m", "yd <-> m", "mile <-> km", "in3 <-> cm3", "ft3 <-> m3"};
  for (int i = 0; i < 6; ++i) {
    // i = 0..2 gives column 0 and rows 0..2; i = 3..5 gives column 2 and rows 0..2. The letter
    // takes col and its radio col + 1, so i = 4 puts the letter at (1,2) and the radio at (1,3).
    const int row = i % 3, col = i / 3 * 2;
    d.label(std::string(1, char('A' + i))).equate("?STRING" + std::to_string(i + 1)).at(row, col);
    d.radio(captions[i], i + 1).equate("?RADIOVALUE:RADIO" + std::to_string(i + 1)).at(row, col + 1);
  }
  d.end();
  // Row 1 of the window grid, outside the option box, which ended on the line before.
  d.entry("INPUT", Var(), "@S20").at(1, 0);
  const auto problems = problemsOf(d);
  EXPECT_TRUE(problems.empty()) << joined(problems);
  WindowView* v = desk->view(lastId);
  ASSERT_NE(v, nullptr);
  for (int i = 0; i < 6; ++i) {
    QWidget* radio = v->widget(QString("?RADIOVALUE:RADIO%1").arg(i + 1));
    QWidget* letter = v->widget(QString("?STRING%1").arg(i + 1));
    ASSERT_TRUE(radio && letter);
    // The letter must share the radio's parent, lie wholly left of it, and have its centre within
    // one radio height of the radio's centre.
    EXPECT_EQ(letter->parentWidget(), radio->parentWidget()) << "the letter lies in the option box";
    EXPECT_LT(letter->geometry().right(), radio->geometry().left()) << i;
    EXPECT_LT(std::abs(letter->geometry().center().y() - radio->geometry().center().y()), radio->height()) << i;
  }
  // Pairs 1-3 down the left column, 4-6 down the right one.
  QWidget* first = v->widget(QString("?RADIOVALUE:RADIO1"));
  QWidget* fourth = v->widget(QString("?RADIOVALUE:RADIO4"));
  QWidget* third = v->widget(QString("?RADIOVALUE:RADIO3"));
  EXPECT_EQ(first->y(), fourth->y());
  EXPECT_LT(first->geometry().right(), fourth->x());
  EXPECT_GT(third->y(), first->y());
}

// A list's designed column width is a minimum: it grows to its heading and its picture.
TEST_F(LayoutCheckTest, ListColumnsWidenToHeadingAndPicture) {
  WindowDef d("Entries");
  // The third column has no picture and a one-letter-wider heading only, so its designed 30 units
  // decide its width.
  d.list("?LIST").column({"Date of the payment", 4, 'L', "@D6"}).column({"N", 4, 'R', "@N-14.2"}).column({"Last", 30});
  ASSERT_TRUE(problemsOf(d).empty());
  auto* list = qobject_cast<ListControl*>(desk->view(lastId)->widget(QString("?LIST")));
  ASSERT_NE(list, nullptr);
  const QFontMetrics fm(list->font());
  EXPECT_GE(list->header()->sectionSize(0), fm.horizontalAdvance("Date of the payment"));
  // "-99,999,999.99" is 14 characters, the widest value the picture @N-14.2 gives, with sign and
  // separators.
  EXPECT_GE(list->header()->sectionSize(1), fm.horizontalAdvance("-99,999,999.99"));
  EXPECT_GE(list->header()->sectionSize(2), desk->view(lastId)->units().px(30));
}

// A hidden row takes no room, and showing and hiding rows keeps the window's width.
TEST_F(LayoutCheckTest, HiddenRowsTakeNoRoomAndWidthStays) {
  WindowDef d("Results");
  d.prompt("Input :").at(0, 0);
  d.entry("INPUT", Var(), "@S10").at(0, 1);
  // Spans both columns of row 1 and is hidden at first; rows 0 and 2 must close up around it.
  d.string("ECHO", Var(), "@S40").equate("?ECHO").hidden().at(1, 0, 1, 2);
  d.prompt("Result :").at(2, 0);
  d.string("OUTPUT", Var(), "@S10").at(2, 1);
  const auto problems = problemsOf(d);
  EXPECT_TRUE(problems.empty()) << joined(problems);
  QWidget* host = desk->host(lastId);
  WindowView* v = desk->view(lastId);
  const QSize before = host->size();
  QWidget* input = v->widget(QString("?INPUT"));
  QWidget* output = v->widget(QString("?OUTPUT"));
  // The gap between the rows around the hidden echo, which must come back exactly once it hides
  // again.
  const int gapHidden = output->y() - input->geometry().bottom();

  WindowChanges show;
  show.id = lastId;
  // The state is copied from the view, so the change carries every other setting of the control
  // and alters only its visibility and text.
  ControlState s = *v->state(v->def().number("?ECHO"));
  s.hidden = false;
  s.text = "12.5 inch = 31.75 cm";
  show.controls.push_back(s);
  test::fromProgramThread([&] { desk->changed(show); });
  ASSERT_TRUE(waitFor([&] { return v->widget(QString("?ECHO"))->isVisible(); }));
  QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
  EXPECT_TRUE(layoutProblems(*host).empty()) << joined(layoutProblems(*host));
  // Showing the @S40 echo may make the window taller, never wider.
  EXPECT_EQ(host->width(), before.width());
  EXPECT_GT(host->height(), before.height());

  // The same change with only hidden flipped back, so the text stays as it was shown.
  WindowChanges hide = show;
  hide.controls[0].hidden = true;
  test::fromProgramThread([&] { desk->changed(hide); });
  ASSERT_TRUE(waitFor([&] { return v->widget(QString("?ECHO"))->isHidden(); }));
  QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
  EXPECT_EQ(host->size(), before);
  EXPECT_EQ(output->y() - input->geometry().bottom(), gapHidden);
  EXPECT_TRUE(layoutProblems(*host).empty()) << joined(layoutProblems(*host));
}

// A widget the Qt side moves or sizes on its own, behind the layout model's back, is named
// with both rectangles.
TEST_F(LayoutCheckTest, AControlDrawnElsewhereThanTheModelPlacesItIsNamed) {
  WindowDef d("Moved");
  d.prompt("Input :").at(0, 0);
  d.entry("INPUT", Var(), "@S10").equate("?INPUT").at(0, 1);
  d.string("ECHO", Var(), "@S20").equate("?ECHO").at(1, 0, 1, 2);
  d.prompt("Result :").at(2, 0);
  // The window starts with no problem, so every message below comes from the change made by the
  // case.
  ASSERT_EQ(joined(problemsOf(d)), "");
  WindowView* v = desk->view(lastId);
  struct Case {
    const char* control;
    std::function<void(QWidget*)> breakIt;
  };
  const std::vector<Case> cases = {
      {"?ECHO", [](QWidget* w) { w->move(w->x() + 3, w->y()); }},
      {"?INPUT", [](QWidget* w) { w->resize(w->width() - 10, w->height()); }},
      {"?ECHO", [](QWidget* w) { static_cast<QLabel*>(w)->adjustSize(); }},
  };
  for (const Case& c : cases) {
    QWidget* w = v->widget(QString(c.control));
    ASSERT_TRUE(w);
    const QRect before = w->geometry();
    c.breakIt(w);
    ASSERT_NE(w->geometry(), before) << c.control;
    const std::string all = joined(layoutProblems(*desk->host(lastId)));
    EXPECT_NE(all.find(std::string(c.control) + " is drawn at"), std::string::npos) << all;
    EXPECT_NE(all.find("where the layout model places it"), std::string::npos) << all;
    // Putting the old geometry back must clear the message, since the check compares with the
    // model's placement, not with a picture taken earlier.
    w->setGeometry(before);
    EXPECT_EQ(joined(layoutProblems(*desk->host(lastId))), "") << c.control << " back in its place";
  }
}

// A button's text needs room for the padding and border its style sheet draws; a button only
// narrower than the least width a style gives buttons still shows its text whole.
TEST_F(LayoutCheckTest, ButtonRoomCountsItsStyleSheet) {
  WindowDef d("Buttons");
  d.button("Calculate").equate("?OK");
  d.button("...").equate("?LOOKUP");
  open(snapshot(++lastId, 2, d));
  QWidget* host = desk->host(lastId);
  QPushButton* ok = nullptr;
  QPushButton* lookup = nullptr;
  // The two buttons are told apart by text: "..." is the lookup button and the other one is OK.
  for (auto* b : host->findChildren<QPushButton*>()) (b->text() == "..." ? lookup : ok) = b;
  ASSERT_TRUE(ok && lookup);
  const int text = ok->fontMetrics().horizontalAdvance("Calculate");
  struct Case {
    const char* sheet;
    int okWidth;
    bool cut;
  };
  // A 20 px padding and a 1 px border on each side take 42 px, so text + 40 cuts Calculate under
  // the sheet and text + 44 leaves room; with no sheet, text + 40 is enough.
  const std::vector<Case> cases = {
      {"", text + 40, false},
      {"QPushButton { border: 1px solid #9ea68c; padding: 3px 20px; }", text + 40, true},
      {"QPushButton { border: 1px solid #9ea68c; padding: 3px 20px; }", text + 44, false},
  };
  for (const auto& c : cases) {
    host->setStyleSheet(c.sheet);
    ok->setFixedWidth(c.okWidth);
    // The lookup button gets "..." + 44 in every case and must never be reported.
    lookup->setFixedWidth(lookup->fontMetrics().horizontalAdvance("...") + 44);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    const std::string all = joined(layoutProblems(*host));
    EXPECT_EQ(all.find("button ?OK") != std::string::npos, c.cut) << c.sheet << "\n" << all;
    EXPECT_EQ(all.find("button ?LOOKUP"), std::string::npos) << c.sheet << "\n" << all;
  }
}

// What the desktop does to a sound window after it opened: each rule's broken case fails with
// a message that says what is wrong.
TEST_F(LayoutCheckTest, WindowsBrokenAfterOpeningAreNamed) {
  // A sound form with OK marked as its default button, opened afresh for each case.
  auto form = [] {
    WindowDef d("Entry");
    d.prompt("&Date :").at(0, 0);
    d.entry("DATE", Var(), "@d6").at(0, 1);
    d.prompt("&Amount :").at(1, 0);
    d.entry("AMOUNT", Var(), "@n12.2").at(1, 1);
    d.button("OK").equate("?OK").defaultButton().at(2, 0);
    d.button("Cancel").equate("?CANCEL").at(2, 1);
    return d;
  };
  struct Case {
    const char* what;
    bool ownWindow;
    std::function<void(QWidget* host)> breakIt;
    std::vector<std::string> expected;
  };
  const std::vector<Case> cases = {
      {"a tool narrowed by the desktop behind the layout's back",
       false,
       [](QWidget* h) { h->setFixedSize(h->width() - 60, h->height()); },
       {"?DATE", "lies outside the visible client area", "the window shows", "they need"}},
      {"a tool made shorter until its buttons are gone",
       false,
       [](QWidget* h) { h->setFixedSize(h->width(), h->height() / 2); },
       {"the window shows", "they need"}},
      {"a tool whose title bar is above the frame's area",
       false,
       [](QWidget* h) { h->move(10, -15); },
       {"title bar", "outside the frame's area"}},
      {"an OK drawn as a plain button where the form makes it the default",
       false,
       [](QWidget* h) {
         for (auto* b : h->findChildren<QPushButton*>())
           if (b->text() == "OK") b->setDefault(false);
       },
       {"?OK is the window's default button but is not drawn as one"}},
      {"a tool running over the right and bottom edges of the frame's area",
       false,
       [](QWidget* h) {
         const QWidget* area = h->parentWidget();
         // Half of the tool runs beyond both the right and the bottom edge of the frame's area.
         h->move(area->width() - h->width() / 2, area->height() - h->height() / 2);
       },
       {"over the edge of the frame's area"}},
      {"a window of its own with its title bar off the screen",
       true,
       [](QWidget* h) { h->move(-40, -30); },
       {"title bar", "off the screen's available area"}},
      {"a window of its own over the screen's edge",
       true,
       [](QWidget* h) {
         const QRect screen = h->screen()->availableGeometry();
         // Half of the window runs past the screen's right edge, while its top stays 10 px inside
         // the available area.
         h->move(screen.right() - h->width() / 2, screen.top() + 10);
       },
       {"over the edge of the screen's available area"}},
  };
  for (const Case& c : cases) {
    WindowDef d = form();
    d.type = c.ownWindow ? WindowType::Window : WindowType::MdiChild;
    open(snapshot(++lastId, 2, d));
    QWidget* host = desk->host(lastId);
    // An MdiChild is hosted in a QMdiSubWindow; a window of its own is not.
    ASSERT_EQ(qobject_cast<QMdiSubWindow*>(host) == nullptr, c.ownWindow) << c.what;
    EXPECT_EQ(joined(layoutProblems(*host)), "") << c.what << ": sound before it is broken";
    c.breakIt(host);
    // Lets the move and the fixed size take effect before the check reads the geometry.
    QCoreApplication::processEvents();
    const std::string all = joined(layoutProblems(*host));
    for (const std::string& e : c.expected)
      EXPECT_NE(all.find(e), std::string::npos) << c.what << ": " << e << " in\n" << all;
  }
}

// In a skinned window a group's caption stands on its frame: a sheet that leaves group boxes
// to the style under it draws the caption above the frame as a text of its own.
TEST_F(LayoutCheckTest, AGroupCaptionAboveItsFrameIsNamed) {
  WindowDef d("Trading");
  d.option("Buy / Sell", "RADIOVALUE", Var()).equate("?RADIOVALUE").at(0, 0);
  d.radio("Buy");
  d.radio("Sell");
  d.end();
  d.button("Exit").equate("?CLOSE").at(1, 0);
  const struct {
    const char* sheet;
    bool above;
  } cases[] = {
      {"QWidget { background: #f6f7f1; }", true},
      {"QWidget { background: #f6f7f1; } QGroupBox { border: 1px solid #c4c9b4; margin-top: 8px; } "
       "QGroupBox::title { subcontrol-origin: margin; left: 6px; }",
       false},
  };
  for (const auto& c : cases) {
    open(snapshot(++lastId, 2, d));
    QWidget* host = desk->host(lastId);
    host->setStyleSheet(c.sheet);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    const std::string all = joined(layoutProblems(*host));
    EXPECT_EQ(all.find("caption of ?RADIOVALUE \"Buy / Sell\"") != std::string::npos &&
                  all.find("stands above its frame") != std::string::npos,
              c.above)
        << c.sheet << "\n"
        << all;
  }
}

// Keys typed into a field leave the window's size alone; a window that follows its text is named.
TEST_F(LayoutCheckTest, TypingThatResizesAWindowIsNamed) {
  WindowDef d("Typing");
  d.prompt("&Amount :");
  d.entry("AMOUNT", Var(), "@n12.2");
  open(snapshot(++lastId, 2, d));
  QWidget* host = desk->host(lastId);
  auto* entry = qobject_cast<QLineEdit*>(desk->view(lastId)->widget(QString("?AMOUNT")));
  ASSERT_TRUE(entry);
  entry->setFocus();
  SizeWatch watch;
  // Records the host's size; changedBy then names every watched window whose size differs, quoting
  // the typed text.
  watch.take({host});
  QTest::keyClicks(entry, "12");
  EXPECT_TRUE(watch.changedBy("\"12\"").empty()) << joined(watch.changedBy("\"12\""));
  // Each edit widens the window by 8 px, so typing "34" makes it 16 px wider and must be reported.
  QObject::connect(entry, &QLineEdit::textEdited, host,
                   [host] { host->setFixedSize(host->width() + 8, host->height()); });
  watch.take({host});
  QTest::keyClicks(entry, "34");
  const std::string all = joined(watch.changedBy("\"34\""));
  EXPECT_NE(all.find("\"Typing\": typing \"34\" changed the window's size"), std::string::npos) << all;
}

// A message box is wide enough for its caption, and the check reads its texts too.
TEST_F(LayoutCheckTest, MessageBoxShowsItsCaptionWhole) {
  ModalRequest r;
  // The id is how requestWidget finds the box once the desktop shows it.
  r.id = 500;
  r.thread = 2;
  r.text = "Please enter data";
  r.caption = "Trevalo - Loans, the payment schedule of the farm";
  r.icon = icon::Exclamation;
  r.buttons = button::Ok;
  test::fromProgramThread([&] { desk->modal(r); });
  ASSERT_TRUE(waitFor([&] { return desk->requestWidget(r.id) != nullptr; }));
  QWidget* box = desk->requestWidget(r.id);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
  // The caption is longer than the text, so the box's frame must be at least as wide as
  // captionWidth gives for the caption.
  EXPECT_GE(box->frameGeometry().width(), captionWidth(QString::fromStdString(r.caption)));
  const auto problems = layoutProblems(*box, 1);
  EXPECT_TRUE(problems.empty()) << joined(problems);
}

}  // namespace
}  // namespace trev
