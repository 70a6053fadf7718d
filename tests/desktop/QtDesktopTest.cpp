/*
 * Drives a QtDesktop against a FakeProgram and checks what reaches the screen and what comes back.
 * Each test builds a desktop on the fake program's port with the frame open as window 1 on thread
 * 1. It then pushes window snapshots, changes and modal requests through the desktop's opened,
 * closed, changed and modal calls, made inside test::fromProgramThread. Results are read two ways:
 * from the widgets the desktop hands out (host, view, requestWidget), and from the inputs and
 * answers the fake program records, filtered by window id and InputKind. Most results are awaited
 * through waitFor before they are asserted.
 */
#include "desktop/QtDesktop.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QHeaderView>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QWindow>

#include <QHeaderView>

#include "DesktopTestApp.h"
#include "FakeProgram.h"
#include "desktop/FrameWindow.h"
#include "desktop/ListControl.h"
#include "desktop/MessageDialog.h"
#include "desktop/StatusZones.h"
#include "desktop/WallpaperArea.h"
#include "desktop/WindowView.h"

namespace trev {
namespace {

using test::FakeProgram;
using test::snapshot;
using test::waitFor;

// Builds the frame that SetUp opens for every test: a Frame window with four status zones and a
// File menu. Tests call frameDef() again to look up item numbers, so equal definitions must yield
// equal numbers.
WindowDef frameDef() {
  WindowDef d("Trevalo v1.0");
  d.type = WindowType::Frame;
  d.statusWidths = {-1, -1, 60, 40};
  // Each end() closes the most recently opened level: the first closes the File menu, the second
  // the menu bar.
  d.menubar();
  d.menu("&File");
  d.item("E&xit").equate("?EXIT");
  // The item starts ticked; FrameMenuItemsPressAndKeepTheProgramsTick expects the tick to survive
  // a trigger.
  d.item("&English").equate("?ENGLISH").def().checked = true;
  d.end();
  d.end();
  return d;
}

// A form with two prompted entries and a Calculate button, used by most tests. Lookups add a
// leading '?' to an entry's variable name ("LOC:AMOUNT" is found as "?LOC:AMOUNT"). The ampersands
// give the hot keys that the keyboard test presses: Alt+R and Alt+C.
WindowDef formDef(const std::string& caption, bool modal = false) {
  WindowDef d(caption);
  d.modal = modal;
  // The prompt's hot key moves focus to the entry after it; the keyboard test checks this with
  // Alt+R, which lands on the rate field.
  d.prompt("&Amount:");
  d.entry("LOC:AMOUNT", Var(), "@n12.2");
  d.prompt("&Rate:");
  d.entry("LOC:RATE", Var(), "@n7.3");
  d.button("&Calculate").equate("?CALCULATE");
  return d;
}

// Fixture shared by every test: a fresh desktop, a fresh fake program and the frame already open.
// Window ids and thread numbers are chosen per test, and the frame is always id 1 on thread 1.
class QtDesktopTest : public ::testing::Test {
 protected:
  // Every test starts from here, so window 1 always refers to the frame.
  void SetUp() override {
    // Called before the desktop is built, because Qt requires an application object before any
    // widget is created.
    test::app();
    desk = std::make_unique<QtDesktop>(program.port());
    open(snapshot(1, 1, frameDef()));
  }
  // Destroys the desktop explicitly. It was built on program.port(), and program is still alive at
  // this point.
  void TearDown() override { desk.reset(); }

  // Opens from a program thread and waits until the desktop shows it.
  void open(const WindowSnapshot& s) {
    // s is captured by reference and read inside the call. An ASSERT failing in this void helper
    // returns only from the helper, so the calling test keeps running.
    test::fromProgramThread([&] { desk->opened(s); });
    // Opening counts as done once the desktop has a host widget for the id.
    ASSERT_TRUE(waitFor([&] { return desk->host(s.id) != nullptr; }));
  }
  // The mirror of open: it waits until the host for the id is gone.
  void close(WindowId id) {
    test::fromProgramThread([&] { desk->closed(id); });
    ASSERT_TRUE(waitFor([&] { return desk->host(id) == nullptr; }));
    // Flushes widgets queued with deleteLater. Without this, later checks such as a stacking-order
    // list could still see the closed window's widgets.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  // Sends a question-style request with Yes/No-style buttons on behalf of a thread and window. It
  // returns the id even if no widget appeared, because the wait uses EXPECT rather than ASSERT.
  RequestId ask(int thread, WindowId window, const std::string& text, int buttons) {
    ModalRequest r;
    // Request ids come from the fixture's counter, so the first id is 101 and each later request
    // gets a new one.
    r.id = ++lastRequest;
    r.thread = thread;
    r.window = window;
    r.text = text;
    r.caption = "Question";
    r.icon = icon::Question;
    r.buttons = buttons;
    test::fromProgramThread([&] { desk->modal(r); });
    // A request counts as shown once the desktop maps its id to a widget.
    EXPECT_TRUE(waitFor([&] { return desk->requestWidget(r.id) != nullptr; }));
    return r.id;
  }
  // Reads false both for a disabled host and for an id with no host, so a closed window reads as
  // not enabled.
  bool enabled(WindowId id) { return desk->host(id) && desk->host(id)->isEnabled(); }
  // Looks up a control's widget by its equate string inside a window's view.
  template <class W>
  W* widget(WindowId id, const char* equate) {
    // Yields null when the window has no view, and also when the widget is not a W, because
    // qobject_cast returns null on a type mismatch.
    return desk->view(id) ? qobject_cast<W*>(desk->view(id)->widget(QString(equate))) : nullptr;
  }

  // Records the inputs and answers the desktop sends back. Tests read them with inputsOf and
  // answered.
  FakeProgram program;
  // Built in SetUp and reset in TearDown, so each test gets its own desktop.
  std::unique_ptr<QtDesktop> desk;
  // Pre-incremented before use, so the requests start at 101.
  RequestId lastRequest = 100;
};

// A Tool window opens as a subwindow of the frame's MDI area, with its caption as the title; the
// frame keeps its own caption.
TEST_F(QtDesktopTest, ToolWindowsAreMdiChildrenOfTheFrame) {
  open(snapshot(10, 2, formDef("Loans")));
  auto* sub = qobject_cast<QMdiSubWindow*>(desk->host(10));
  ASSERT_NE(sub, nullptr);
  // Compares the subwindow's area with the frame's area pointer.
  EXPECT_EQ(sub->mdiArea(), reinterpret_cast<QMdiArea*>(desk->frame()->area()));
  EXPECT_EQ(sub->windowTitle(), "Loans");
  EXPECT_EQ(desk->frame()->windowTitle(), "Trevalo v1.0");
}

// A thread's modal window blocks that thread's windows only; the frame and other threads stay usable.
TEST_F(QtDesktopTest, ModalWindowBlocksOnlyItsThread) {
  // Threads 2 and 3 each own a plain window. Window 11 is then opened modal on thread 2.
  open(snapshot(10, 2, formDef("Browse A")));
  open(snapshot(20, 3, formDef("Browse B")));
  // The modal form is built with modal set and the snapshot's extra flag true. Only window 10,
  // which belongs to the same thread, should become disabled.
  open(snapshot(11, 2, formDef("Form A", true), true));
  EXPECT_FALSE(enabled(10));
  EXPECT_TRUE(enabled(11));
  EXPECT_TRUE(enabled(20));
  // The frame and its menu bar stay usable while a tool thread is modal.
  EXPECT_TRUE(desk->frame()->isEnabled());
  EXPECT_TRUE(desk->frame()->menuBar()->isEnabled());

  // Nested: a second modal on thread 2 blocks the first; closing it gives the first back.
  open(snapshot(12, 2, formDef("Summary A", true), true));
  // With 12 on top, both 10 and 11 are blocked. Blocking stacks per thread.
  EXPECT_FALSE(enabled(10));
  EXPECT_FALSE(enabled(11));
  EXPECT_TRUE(enabled(12));
  // Closing the newest modal enables only the one below it (11); 10 stays blocked until 11 closes
  // too.
  close(12);
  EXPECT_FALSE(enabled(10));
  EXPECT_TRUE(enabled(11));
  close(11);
  EXPECT_TRUE(enabled(10));
  EXPECT_TRUE(enabled(20));
}

// Two tools, each waiting on its own message box, answered in either order.
TEST_F(QtDesktopTest, MessageBoxesOfTwoToolsCloseInEitherOrder) {
  // Runs the same scenario twice, once answering A first and once B first. The windows reuse ids
  // 10 and 20 each round, so both are closed at the end of the loop.
  for (bool aFirst : {true, false}) {
    SCOPED_TRACE(aFirst ? "A first" : "B first");
    open(snapshot(10, 2, formDef("Tool A")));
    open(snapshot(20, 3, formDef("Tool B")));
    // Each question blocks only its own tool, and the frame stays enabled.
    const RequestId a = ask(2, 10, "Delete A?", button::Yes | button::No);
    const RequestId b = ask(3, 20, "Delete B?", button::Yes | button::No);
    EXPECT_FALSE(enabled(10));
    EXPECT_FALSE(enabled(20));
    EXPECT_TRUE(desk->frame()->isEnabled());

    // Orders the two requests and their windows for this round. For example, with aFirst false,
    // first is b on window 20.
    const RequestId first = aFirst ? a : b, second = aFirst ? b : a;
    const WindowId firstWindow = aFirst ? 10 : 20, secondWindow = aFirst ? 20 : 10;
    // The box must accept the press, and the program must receive Yes for that request alone.
    ASSERT_TRUE(static_cast<MessageDialog*>(desk->requestWidget(first))->press(button::Yes));
    ModalAnswer ans;
    ASSERT_TRUE(waitFor([&] { return program.answered(first, &ans); }));
    EXPECT_EQ(ans.button, button::Yes);
    EXPECT_TRUE(waitFor([&] { return enabled(firstWindow); }));
    // Answering one box must not release the other: its window stays disabled and no answer is
    // recorded for it.
    EXPECT_FALSE(enabled(secondWindow));
    EXPECT_FALSE(program.answered(second));

    ASSERT_TRUE(static_cast<MessageDialog*>(desk->requestWidget(second))->press(button::No));
    ASSERT_TRUE(waitFor([&] { return program.answered(second, &ans); }));
    EXPECT_EQ(ans.button, button::No);
    EXPECT_TRUE(waitFor([&] { return enabled(secondWindow); }));
    close(10);
    close(20);
  }
}

// A tool's box lies among the frame's windows: above its own tool, and another tool brought
// to the front lies above the box.
TEST_F(QtDesktopTest, AToolsMessageBoxStaysAboveItsOwnToolOnly) {
  // The box must sit inside the frame's MDI area as a subwindow of its own, not float above the
  // frame.
  open(snapshot(10, 2, formDef("Tool A")));
  open(snapshot(20, 3, formDef("Tool B")));
  const RequestId a = ask(2, 10, "Delete A?", button::Yes | button::No);
  auto* box = desk->requestWidget(a);
  // The null-check message describes what a missing subwindow parent would mean.
  auto* boxSub = qobject_cast<QMdiSubWindow*>(box->parentWidget());
  ASSERT_NE(boxSub, nullptr) << "the box floats above the whole frame";
  // Re-queried each time because activation changes the order. In StackingOrder the topmost
  // subwindow comes last.
  auto order = [&] { return desk->frame()->area()->subWindowList(QMdiArea::StackingOrder); };
  EXPECT_GT(order().indexOf(boxSub), order().indexOf(static_cast<QMdiSubWindow*>(desk->host(10))));
  auto* b = static_cast<QMdiSubWindow*>(desk->host(20));
  // Activating and raising tool B must put it above A's box. B also stays enabled, because only
  // thread 2 waits on a request.
  desk->frame()->area()->setActiveSubWindow(b);
  b->raise();
  QCoreApplication::processEvents();
  EXPECT_EQ(order().last(), b);
  EXPECT_TRUE(enabled(20));
  // Answered, the box goes and its tool takes input again.
  ASSERT_TRUE(static_cast<MessageDialog*>(box)->press(button::Yes));
  ASSERT_TRUE(waitFor([&] { return program.answered(a); }));
  EXPECT_TRUE(waitFor([&] { return enabled(10); }));
  // The box's subwindow is deleted later; flushing deferred deletes lets the stacking list drop
  // it.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_FALSE(order().contains(boxSub));
}

// The program moves the focus back to a refused field while its message blocks the window:
// the field has it, text selected, once the message is answered.
TEST_F(QtDesktopTest, TheFocusComesBackToTheFieldAfterTheThreadsMessage) {
  // The view's focus widget is checked after the box closes, so the frame is activated first to
  // let focus land in it.
  open(snapshot(10, 2, formDef("Loans")));
  // Activating the frame lets setFocus take effect, which the waits below depend on.
  desk->frame()->activateWindow();
  auto* amount = widget<QLineEdit>(10, "?LOC:AMOUNT");
  auto* rate = widget<QLineEdit>(10, "?LOC:RATE");
  ASSERT_TRUE(amount && rate);
  rate->setFocus();
  ASSERT_TRUE(waitFor([&] { return rate->hasFocus(); }));
  // The box blocks window 10 while the program's change arrives.
  const RequestId r = ask(2, 10, "The entry is not a valid number.", button::Ok);
  WindowChanges c;
  c.id = 10;
  ControlState st;
  // The change targets the amount entry by its number, sets refused text "12x" in it, and names
  // the same control as the new focus.
  st.number = desk->view(10)->def().number("?LOC:AMOUNT");
  st.kind = ControlKind::Entry;
  st.text = "12x";
  c.controls.push_back(st);
  // Focus is set by control number, the same number used for the control's state.
  c.focus = st.number;
  test::fromProgramThread([&] { desk->changed(c); });
  ASSERT_TRUE(waitFor([&] { return amount->text() == "12x"; }));
  ASSERT_TRUE(static_cast<MessageDialog*>(desk->requestWidget(r))->press(button::Ok));
  ASSERT_TRUE(waitFor([&] { return program.answered(r); }));
  // After the answer, focus must be on the amount field with its whole text selected.
  EXPECT_TRUE(waitFor([&] { return desk->view(10)->focusWidget() == amount; }));
  EXPECT_EQ(amount->selectedText(), "12x");
}

// Keys routed before the widgets: Alt keys in a tool are the tool's, the frame's menus keep
// their own in the frame, and Ctrl+F8 reaches the frame from anywhere.
TEST_F(QtDesktopTest, ToolKeysComeBeforeTheFramesMenusAndCtrlF8ReachesTheFrame) {
  // Keys are sent to the frame's QWindow, so they reach the desktop's routing as if typed, rather
  // than being sent straight to a widget.
  open(snapshot(10, 2, formDef("Conversions")));
  desk->frame()->show();
  desk->frame()->activateWindow();
  // Every key in this test is delivered through this window handle.
  QWindow* win = desk->frame()->windowHandle();
  auto* amount = widget<QLineEdit>(10, "?LOC:AMOUNT");
  ASSERT_TRUE(amount);
  amount->setFocus();
  ASSERT_TRUE(waitFor([&] { return amount->hasFocus(); }));
  // Again and again: the keys never stop working after some presses.
  for (int round = 0; round < 3; ++round) {
    // Each Alt+F must not open the File menu, must not type into the field, and must be recorded
    // as a key input of the tool.
    QTest::keyClick(win, Qt::Key_F, Qt::AltModifier);
    QCoreApplication::processEvents();
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr) << "the frame's File menu opened";
    EXPECT_TRUE(amount->text().isEmpty()) << "typed into the field";
  }
  auto keys = program.inputsOf(10, InputKind::Key);
  // Three rounds yield exactly three Key inputs for window 10, encoded as key::Alt plus the
  // letter.
  ASSERT_EQ(keys.size(), 3u);
  EXPECT_EQ(keys[0].code, key::Alt + 'F');
  // A hot key of the tool's own presses its control.
  QTest::keyClick(win, Qt::Key_C, Qt::AltModifier);
  // Alt+C matches the form's &Calculate button and arrives as a Press input naming that button's
  // number.
  ASSERT_TRUE(waitFor([&] { return !program.inputsOf(10, InputKind::Press).empty(); }));
  EXPECT_EQ(program.inputsOf(10, InputKind::Press)[0].control, desk->view(10)->def().number("?CALCULATE"));
  // Alt+R matches the &Rate prompt, and focus moves to the rate entry that follows it.
  QTest::keyClick(win, Qt::Key_R, Qt::AltModifier);
  EXPECT_TRUE(waitFor([&] { return widget<QLineEdit>(10, "?LOC:RATE")->hasFocus(); }));

  // Ctrl+F8 is recorded for the frame (window 1) as key::Ctrl plus key::F(8). The tool's key count
  // must stay at 3.
  QTest::keyClick(win, Qt::Key_F8, Qt::ControlModifier);
  ASSERT_TRUE(waitFor([&] { return !program.inputsOf(1, InputKind::Key).empty(); }));
  EXPECT_EQ(program.inputsOf(1, InputKind::Key)[0].code, key::Ctrl + key::F(8));
  // Still three keys, the Alt+F ones from the loop, so Ctrl+F8 was not also given to the tool.
  EXPECT_EQ(program.inputsOf(10, InputKind::Key).size(), 3u) << "the tool got Ctrl+F8 too";

  // Without a tool the frame's menus keep their letters.
  close(10);
  // With no tool open, focus goes back to the frame so that Alt+F reaches its menu bar.
  desk->frame()->activateWindow();
  QCoreApplication::processEvents();
  QTest::keyClick(win, Qt::Key_F, Qt::AltModifier);
  EXPECT_TRUE(waitFor([&] { return QApplication::activePopupWidget() != nullptr; }));
  // The open popup would take the next keystrokes, so it is closed before Ctrl+F8 is sent.
  if (QWidget* menu = QApplication::activePopupWidget()) menu->close();
  QTest::keyClick(win, Qt::Key_F8, Qt::ControlModifier);
  // The second Ctrl+F8 brings the frame's key count to 2.
  EXPECT_TRUE(waitFor([&] { return program.inputsOf(1, InputKind::Key).size() == 2; }));
}

// The printer dialog chooses and sets up a printer: its main button says OK.
TEST_F(QtDesktopTest, ThePrinterDialogsMainButtonSaysOk) {
  // Printer requests carry a title but no text or buttons.
  open(snapshot(10, 2, formDef("Tool")));
  ModalRequest r;
  r.id = ++lastRequest;
  r.thread = 2;
  r.window = 10;
  r.kind = ModalKind::Printer;
  r.title = "Print Setup";
  test::fromProgramThread([&] { desk->modal(r); });
  ASSERT_TRUE(waitFor([&] { return desk->requestWidget(r.id) != nullptr; }));
  QCoreApplication::processEvents();
  // Gathers the text of every accept-role button in every button box of the dialog. It must be
  // exactly one button, reading OK.
  QStringList texts;
  for (auto* box : desk->requestWidget(r.id)->findChildren<QDialogButtonBox*>())
    for (QAbstractButton* b : box->buttons())
      if (box->buttonRole(b) == QDialogButtonBox::AcceptRole) texts << b->text();
  EXPECT_EQ(texts, QStringList{"OK"});
  // Answers from the desktop side instead of clicking. The program must still receive the answer.
  desk->answerRequest(r.id, ModalAnswer{button::Cancel});
  EXPECT_TRUE(waitFor([&] { return program.answered(r.id); }));
}

// "Print to File (PDF)" chosen in the dialog is answered as its file, not as an empty printer
// name (Print then found no printer).
TEST_F(QtDesktopTest, ThePrinterDialogAnswersAFileChosenForPrinting) {
  // The PDF file is placed in a temporary directory that is removed when the test ends.
  open(snapshot(10, 2, formDef("Tool")));
  QTemporaryDir out;
  const QString file = out.filePath("report.pdf");
  ModalRequest r;
  r.id = ++lastRequest;
  r.thread = 2;
  r.window = 10;
  r.kind = ModalKind::Printer;
  r.title = "Select Printer";
  test::fromProgramThread([&] { desk->modal(r); });
  ASSERT_TRUE(waitFor([&] { return desk->requestWidget(r.id) != nullptr; }));
  auto* dialog = qobject_cast<QPrintDialog*>(desk->requestWidget(r.id));
  ASSERT_TRUE(dialog);
  // Chooses file output on the dialog's own printer object, as picking the PDF entry in the dialog
  // would.
  dialog->printer()->setOutputFormat(QPrinter::PdfFormat);
  dialog->printer()->setOutputFileName(file);
  // Accepted as its OK button does: the dialog writes its settings into the printer first.
  QMetaObject::invokeMethod(dialog, [dialog] { dialog->done(QDialog::Accepted); });
  // The answer must be OK and carry the chosen file path.
  ModalAnswer a;
  ASSERT_TRUE(waitFor([&] { return program.answered(r.id, &a); }));
  // An OK whose file path is empty would fail the second check.
  EXPECT_EQ(a.button, button::Ok);
  EXPECT_EQ(a.file, file.toStdString());
}

// '|' in the text separates lines. "A|B||C" shows as "A\nB\n\nC", with the empty part giving a
// blank line.
TEST_F(QtDesktopTest, MessageBoxShowsLinesAndAnswersTheCloseBoxWithEscape) {
  open(snapshot(10, 2, formDef("Tool")));
  // Three buttons are asked for, and the box must show three buttons with a question icon.
  const RequestId r =
      ask(2, 10, "Save Record?|Your changes are lost otherwise.||Really?", button::Yes | button::No | button::Cancel);
  auto* box = static_cast<MessageDialog*>(desk->requestWidget(r));
  EXPECT_EQ(box->text(), "Save Record?\nYour changes are lost otherwise.\n\nReally?");
  EXPECT_EQ(box->buttons().size(), 3);
  EXPECT_EQ(box->icon(), QMessageBox::Question);
  // Closing through the close box must answer Cancel and re-enable the tool.
  box->close();
  ModalAnswer ans;
  ASSERT_TRUE(waitFor([&] { return program.answered(r, &ans); }));
  EXPECT_EQ(ans.button, button::Cancel);
  EXPECT_TRUE(waitFor([&] { return enabled(10); }));
}

// Built directly, without the desktop, to check sizing alone: the box must be wider than its
// caption in the box's own font.
TEST_F(QtDesktopTest, AMessageBoxIsWideEnoughForItsCaption) {
  const QString caption = "Not Afrikaans: no translation of this window was found";
  // The button list maps the program's Ok code to QMessageBox::Ok.
  MessageDialog box("OK?", caption, QMessageBox::Information, {{button::Ok, QMessageBox::Ok}}, 0, nullptr);
  box.show();
  QCoreApplication::processEvents();
  // horizontalAdvance gives the caption's pixel width in that font.
  EXPECT_GT(box.width(), QFontMetrics(box.font()).horizontalAdvance(caption));
}

// Typed text goes back only when the field is left (or Enter pressed), with how it was left.
TEST_F(QtDesktopTest, EntryTextReachesTheProgramWhenLeft) {
  // The frame is shown and activated so that the key clicks below are delivered to the focused
  // field.
  open(snapshot(10, 2, formDef("Loans")));
  desk->frame()->show();
  desk->frame()->activateWindow();
  auto* amount = widget<QLineEdit>(10, "?LOC:AMOUNT");
  auto* rate = widget<QLineEdit>(10, "?LOC:RATE");
  ASSERT_TRUE(amount && rate);
  amount->setFocus();
  ASSERT_TRUE(waitFor([&] { return amount->hasFocus(); }));
  // Typing "12a" sends nothing while the field keeps focus.
  QTest::keyClicks(amount, "12a");
  QCoreApplication::processEvents();
  // Typing alone must produce no Text input.
  EXPECT_TRUE(program.inputsOf(10, InputKind::Text).empty()) << "sent while typing";

  // Tab sends one Text input: the amount's control number, the text "12a" and key::Tab as how the
  // field was left.
  QTest::keyClick(amount, Qt::Key_Tab);
  ASSERT_TRUE(waitFor([&] { return !program.inputsOf(10, InputKind::Text).empty(); }));
  auto texts = program.inputsOf(10, InputKind::Text);
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_EQ(texts[0].control, desk->view(10)->def().number("?LOC:AMOUNT"));
  EXPECT_EQ(texts[0].text, "12a");
  EXPECT_EQ(texts[0].code, key::Tab);

  // Leaving a field the user did not change sends nothing; Enter sends with its code.
  EXPECT_TRUE(rate->hasFocus());
  // Rate was not edited, so leaving it with Tab adds no Text input; the count stays at 1.
  QTest::keyClick(rate, Qt::Key_Tab);
  QCoreApplication::processEvents();
  EXPECT_EQ(program.inputsOf(10, InputKind::Text).size(), 1u);
  // Typing "7.5" and pressing Return sends a second input with key::Enter as its code.
  rate->setFocus();
  QTest::keyClicks(rate, "7.5");
  // Return sends the text even though the field keeps focus.
  QTest::keyClick(rate, Qt::Key_Return);
  ASSERT_TRUE(waitFor([&] { return program.inputsOf(10, InputKind::Text).size() == 2; }));
  EXPECT_EQ(program.inputsOf(10, InputKind::Text)[1].text, "7.5");
  EXPECT_EQ(program.inputsOf(10, InputKind::Text)[1].code, key::Enter);

  // The program's formatted copy replaces the typed text and is not sent back.
  WindowChanges c;
  // The program sends back a formatted "7.500" for the rate. The field shows it, and losing focus
  // afterwards sends nothing, so the count stays at 2.
  c.id = 10;
  ControlState st;
  st.number = desk->view(10)->def().number("?LOC:RATE");
  st.kind = ControlKind::Entry;
  st.text = "7.500";
  c.controls.push_back(st);
  // The program's own text is not treated as a user edit.
  test::fromProgramThread([&] { desk->changed(c); });
  ASSERT_TRUE(waitFor([&] { return rate->text() == "7.500"; }));
  // Leaving the field after the program's update must not count as a change.
  rate->clearFocus();
  QCoreApplication::processEvents();
  EXPECT_EQ(program.inputsOf(10, InputKind::Text).size(), 2u);
}

// An option with two radios, a check box and a sheet whose first tab holds a two-column list. The
// option's value selects the radio, and user choices come back as Press and Choose inputs.
TEST_F(QtDesktopTest, UserChoicesBecomeInputForTheWindowsThread) {
  WindowDef d("Choices");
  d.option("Frequency", "LOC:FREQ");
  // Radio values are 12 and 1, so option value 1 selects Yearly.
  d.radio("&Monthly", 12).equate("?MONTHLY");
  d.radio("&Yearly", 1).equate("?YEARLY");
  d.end();
  d.check("&Round", "LOC:ROUND");
  d.sheet("?SHEET");
  d.tab("&One");
  d.list("?LIST").column({"Name", 40}).column({"Value", 30, 'R'});
  d.end();
  d.tab("&Two");
  d.end();
  d.end();
  WindowSnapshot s = snapshot(10, 2, d);
  // The option is numbered under "?LOC:FREQ", its variable with a '?' prefix.
  const int option = d.number("?LOC:FREQ"), list = d.number("?LIST");
  for (auto& st : s.controls) {
    // Applies the option's value and the list's three rows to the snapshot before the window
    // opens.
    if (st.number == option) st.value = 1;  // the Yearly radio's value
    if (st.number == list) st.rows = {{"a", "1"}, {"b", "2"}, {"c", "3"}};
  }
  open(s);
  WindowView* v = desk->view(10);
  auto* yearly = qobject_cast<QRadioButton*>(v->widget(QString("?YEARLY")));
  auto* monthly = qobject_cast<QRadioButton*>(v->widget(QString("?MONTHLY")));
  ASSERT_TRUE(yearly && monthly);
  EXPECT_TRUE(yearly->isChecked()) << "the option's value picks the radio with that value";

  // Clicking Monthly and the check box gives two Press inputs, in click order.
  monthly->click();
  widget<QCheckBox>(10, "?LOC:ROUND")->click();
  auto* lc = widget<ListControl>(10, "?LIST");
  ASSERT_EQ(lc->rowCount(), 3);
  // Model row index 2 is the third row, reported as row 3. Tab index 1 is reported as row 2.
  lc->setCurrentIndex(lc->model()->index(2, 0));
  widget<QTabWidget>(10, "?SHEET")->setCurrentIndex(1);

  // Waits on the Choose count, which arrives after the two presses.
  ASSERT_TRUE(waitFor([&] { return program.inputsOf(10, InputKind::Choose).size() == 2; }));
  const auto presses = program.inputsOf(10, InputKind::Press);
  ASSERT_EQ(presses.size(), 2u);
  // A radio click is reported under the radio's own number, not under the option's number.
  EXPECT_EQ(presses[0].control, d.number("?MONTHLY")) << "a radio press names the radio";
  EXPECT_EQ(presses[1].control, d.number("?LOC:ROUND"));
  const auto chosen = program.inputsOf(10, InputKind::Choose);
  EXPECT_EQ(chosen[0].control, list);
  EXPECT_EQ(chosen[0].row, 3) << "rows count from 1";
  EXPECT_EQ(chosen[1].control, d.number("?SHEET"));
  EXPECT_EQ(chosen[1].row, 2);
}

// The same list is run unscrolled and program-scrolled. Inputs are cleared between rounds because
// ids repeat.
TEST_F(QtDesktopTest, AProgramScrolledListSendsItsScrollKeys) {
  // A browse's list holds only the rows in view: leaving them is the program's to do.
  for (bool scrolled : {false, true}) {
    // A one-column list whose value is 3, set on the three-row snapshot below.
    WindowDef d("Rows");
    d.list("?LIST").column({"Name", 40});
    WindowSnapshot s = snapshot(10, 2, d);
    const int list = d.number("?LIST");
    for (auto& st : s.controls)
      if (st.number == list) {
        st.rows = {{"a"}, {"b"}, {"c"}};
        st.value = 3;
        // Marks the list program-scrolled with prop::Imm and puts its thumb at 70.
        if (scrolled) st.extra[prop::Imm] = "1", st.extra[prop::VScrollPos] = "70";
      }
    open(s);
    auto* lc = widget<ListControl>(10, "?LIST");
    // The headings stay above the rows, the program's thumb or not, also as the list is resized.
    lc->window()->resize(lc->window()->size() + QSize(20, 20));
    // A short wait after the window resize lets the layout re-run. The header must stay visible,
    // with height, inside the list and above the viewport.
    QTest::qWait(50);
    EXPECT_TRUE(lc->header()->isVisible());
    EXPECT_GT(lc->header()->height(), 0);
    EXPECT_GE(lc->header()->geometry().top(), 0) << "scrolled " << scrolled;
    EXPECT_LE(lc->header()->geometry().bottom(), lc->viewport()->geometry().top()) << "scrolled " << scrolled;
    lc->setFocus();
    // Up and PageDown are pressed on the list.
    QTest::keyClick(lc, Qt::Key_Up);
    QTest::keyClick(lc, Qt::Key_PageDown);
    QCoreApplication::processEvents();
    const auto keys = program.inputsOf(10, InputKind::Key);
    // Program-scrolled, both keys go to the program as key::Up then key::PgDn, and the list's
    // current row is expected at 2.
    if (scrolled) {
      ASSERT_TRUE(waitFor([&] { return program.inputsOf(10, InputKind::Key).size() == 2; }));
      EXPECT_EQ(program.inputsOf(10, InputKind::Key)[0].code, key::Up);
      EXPECT_EQ(program.inputsOf(10, InputKind::Key)[1].code, key::PgDn);
      // The failure message says the program moves the highlight, not the keys.
      EXPECT_EQ(lc->currentRow(), 2) << "the program moves the highlight";
      // The thumb shows where the program says, and dragging it reports where it goes.
      ASSERT_TRUE(lc->thumb() && lc->thumb()->isVisible());
      // The thumb shows the program's position, 70.
      EXPECT_EQ(lc->thumb()->value(), 70);
      // A drag is simulated as press, move to 40, release. It must report two Scroll inputs at 40:
      // code 0 while tracking, then code 1 on release, naming the list.
      lc->thumb()->setSliderDown(true);
      lc->thumb()->setSliderPosition(40);
      lc->thumb()->setSliderDown(false);
      // Exactly two scroll reports are expected from the one drag.
      ASSERT_TRUE(waitFor([&] { return program.inputsOf(10, InputKind::Scroll).size() == 2; }));
      const auto moves = program.inputsOf(10, InputKind::Scroll);
      EXPECT_EQ(moves[0].row, 40);
      EXPECT_EQ(moves[0].code, 0) << "tracking";
      EXPECT_EQ(moves[1].row, 40);
      EXPECT_EQ(moves[1].code, 1) << "dropped";
      EXPECT_EQ(moves[1].control, list);
    } else {
      // Unscrolled, the keys move the highlight within the rows: no Key input, but at least one
      // Choose.
      EXPECT_TRUE(keys.empty());
      EXPECT_FALSE(program.inputsOf(10, InputKind::Choose).empty()) << "the list moves within its rows";
    }
    close(10);
    // The fake program's inputs are cleared under its lock so the next round starts from none.
    std::lock_guard lock(program.m);
    program.inputs.clear();
  }
}

// The header must sit above the rows, both for a plain list and for a program-scrolled one.
TEST_F(QtDesktopTest, AListShowsItsColumnHeadingsAboveItsRows) {
  // Also a browse's list, whose own thumb takes a margin at the right.
  for (bool scrolled : {false, true}) {
    // The list has two columns, the second right-aligned.
    WindowDef d("Rows");
    d.list("?LIST").column({"Name", 40}).column({"Value", 30, 'R'});
    WindowSnapshot s = snapshot(10, 2, d);
    for (auto& st : s.controls)
      if (st.number == d.number("?LIST")) {
        st.rows = {{"a", "1"}};
        // prop::Imm marks the second round's list as program-scrolled.
        if (scrolled) st.extra[prop::Imm] = "1";
      }
    open(s);
    auto* lc = widget<ListControl>(10, "?LIST");
    // As after the user sizes the window.
    lc->resize(lc->width() + 20, lc->height() + 20);
    // Lets the resize take effect before geometries are read.
    QCoreApplication::processEvents();
    QHeaderView* h = lc->header();
    ASSERT_TRUE(h->isVisible()) << scrolled;
    EXPECT_GT(h->height(), 0) << scrolled;
    EXPECT_GE(h->geometry().top(), 0) << "the headings inside the list, " << scrolled;
    EXPECT_GE(lc->viewport()->geometry().top(), h->geometry().bottom()) << "rows below the headings, " << scrolled;
    // The header lies inside the list, the viewport starts below the header, and when scrolled the
    // thumb's left edge is at or beyond the viewport's right edge.
    if (scrolled)
      EXPECT_GE(lc->thumb()->geometry().left(), lc->viewport()->geometry().right()) << "the thumb beside the rows";
    close(10);
  }
}

// A modal chain (a browse, its entries, an entry form): when the form closes, its caller comes
// to the front and is active, not the tool's outermost window; a close box clicked on a window
// the chain blocks is dropped, not kept for the program to run once the chain ends.
TEST_F(QtDesktopTest, AClosingFormHandsTheFrontToItsCallerAndBlockedClicksAreDropped) {
  // Runs once with Tool windows in the frame and once with separate Window types. Different base
  // ids keep the two rounds apart.
  for (bool ownWindows : {false, true}) {
    SCOPED_TRACE(ownWindows ? "windows of their own" : "tools in the frame");
    // The base is 40 for separate windows and 10 for tools.
    const WindowId base = ownWindows ? 40 : 10;
    // Builds the round's form, turning it into a separate window when ownWindows is set.
    auto def = [&](const char* caption, bool modal) {
      WindowDef d = formDef(caption, modal);
      if (ownWindows) d.type = WindowType::Window;
      return d;
    };
    // As the program opens them: each a window of the thread over the one before, none marked
    // modal (the thread waits only in its newest window).
    open(snapshot(base, 2, def("Amortizations", false)));
    // Three windows on thread 2. Only the newest, base+2, takes input.
    open(snapshot(base + 1, 2, def("Amortization entries", false)));
    open(snapshot(base + 2, 2, def("Amortization entry", false)));
    // The outermost window is disabled because a newer window of its thread exists.
    EXPECT_FALSE(enabled(base)) << "a window under its thread's newest one takes no input";
    QCoreApplication::processEvents();
    // The outermost window's close box while the chain is open.
    QWidget* outer = desk->host(base);
    // Delivers a close event straight to the blocked outermost host, as a click on its close box
    // would.
    QCloseEvent closing;
    QCoreApplication::sendEvent(outer, &closing);
    // Closing the newest form must hand activation to base+1.
    close(base + 2);
    QCoreApplication::processEvents();
    QWidget* caller = desk->host(base + 1);
    // Separate windows are checked through the application's active window; MDI tools through the
    // area's active subwindow and the top of its stacking order.
    if (ownWindows) {
      EXPECT_TRUE(waitFor([&] { return QApplication::activeWindow() == caller; }))
          << "active: "
          << (QApplication::activeWindow() ? qPrintable(QApplication::activeWindow()->windowTitle()) : "none");
    } else {
      // For tools, the caller must be both the active subwindow and last in stacking order.
      auto* area = desk->frame()->area();
      EXPECT_EQ(area->activeSubWindow(), caller)
          << "active: " << (area->activeSubWindow() ? qPrintable(area->activeSubWindow()->windowTitle()) : "none");
      EXPECT_EQ(area->subWindowList(QMdiArea::StackingOrder).last(), caller) << "the caller is on top";
    }
    // The blocked close event must not appear as a CloseBox input, even after the chain shrinks.
    EXPECT_TRUE(program.inputsOf(base, InputKind::CloseBox).empty()) << "the blocked close box reached the program";
    close(base + 1);
    close(base);
  }
}

// Row 2's centre is the click target for every press.
TEST_F(QtDesktopTest, AListsMouseClicksArriveAsTheirOwnCodes) {
  // A chooser tells a left double click (one row), a right click (all) and a right double
  // click (none) apart.
  WindowDef d("Rows");
  // A single-column list with two rows.
  d.list("?LIST").column({"Name", 40});
  WindowSnapshot s = snapshot(10, 2, d);
  for (auto& st : s.controls)
    if (st.number == d.number("?LIST")) st.rows = {{"a"}, {"b"}};
  open(s);
  auto* lc = widget<ListControl>(10, "?LIST");
  // The centre of the second row in viewport coordinates.
  const QPoint row2 = lc->visualRect(lc->model()->index(1, 0)).center();
  // A double click is a click and then the second press.
  auto twice = [&](Qt::MouseButton b) {
    // A click followed by a double click gives the press/release/press sequence of a real double
    // click.
    QTest::mouseClick(lc->viewport(), b, {}, row2);
    QTest::mouseDClick(lc->viewport(), b, {}, row2);
  };
  // Expected codes, traced: the left pair yields only MouseLeft2, the single right click yields
  // MouseRight, and the right pair yields MouseRight then MouseRight2. That makes four inputs.
  twice(Qt::LeftButton);
  QTest::mouseClick(lc->viewport(), Qt::RightButton, {}, row2);
  twice(Qt::RightButton);
  QCoreApplication::processEvents();
  std::vector<int> codes;
  for (const auto& in : program.inputsOf(10, InputKind::Mouse)) codes.push_back(in.code);
  // The single left click is absent: no MouseLeft appears before MouseLeft2.
  EXPECT_EQ(codes, (std::vector<int>{key::MouseLeft2, key::MouseRight, key::MouseRight, key::MouseRight2}));
  close(10);
}

// A close on the host only reports a CloseBox input. The window stays visible until the program
// closes it, after which its view is gone.
TEST_F(QtDesktopTest, CloseBoxOnlyAsksTheProgram) {
  open(snapshot(10, 2, formDef("Loans")));
  // Calls the host's close directly, as the close box would.
  desk->host(10)->close();
  QCoreApplication::processEvents();
  EXPECT_EQ(program.inputsOf(10, InputKind::CloseBox).size(), 1u);
  // The desktop must not hide the window on its own.
  EXPECT_TRUE(desk->host(10)->isVisible()) << "the window stays until the program closes it";
  close(10);
  EXPECT_EQ(desk->view(10), nullptr);
}

// Frame menu actions are found by control number.
TEST_F(QtDesktopTest, FrameMenuItemsPressAndKeepTheProgramsTick) {
  WindowView* frame = desk->view(1);
  // Numbers come from a fresh frameDef(), which must match the open frame's numbering.
  QAction* exit = frame->action(frameDef().number("?EXIT"));
  QAction* english = frame->action(frameDef().number("?ENGLISH"));
  ASSERT_TRUE(exit && english);
  // Menu items are numbered below zero; Exit's number is expected negative.
  EXPECT_LT(frameDef().number("?EXIT"), 0);
  EXPECT_TRUE(english->isChecked());
  // Triggering English then Exit records two Press inputs for window 1, in that order.
  english->trigger();
  exit->trigger();
  const auto presses = program.inputsOf(1, InputKind::Press);
  ASSERT_EQ(presses.size(), 2u);
  EXPECT_EQ(presses[0].control, frameDef().number("?ENGLISH"));
  EXPECT_EQ(presses[1].control, frameDef().number("?EXIT"));
  // The tick stays on after the trigger; only the program changes it.
  EXPECT_TRUE(english->isChecked()) << "the tick is the program's to change";
}

// Changes to the caption and status zones are flagged separately from their values.
TEST_F(QtDesktopTest, StatusZonesAndCaptionFollowTheProgram) {
  WindowChanges c;
  c.id = 1;
  c.statusChanged = true;
  // Four status texts, two of them empty.
  c.status = {"", "", "Friday, March 14, 2025", "10:42AM"};
  c.captionChanged = true;
  c.caption = "Trev v1.0b";
  test::fromProgramThread([&] { desk->changed(c); });
  ASSERT_TRUE(waitFor([&] { return desk->frame()->windowTitle() == "Trev v1.0b"; }));
  // Zones count from 1: zoneText(3) is the third string and zoneText(4) the fourth.
  EXPECT_EQ(desk->view(1)->zones()->zoneText(3), "Friday, March 14, 2025");
  EXPECT_EQ(desk->view(1)->zones()->zoneText(4), "10:42AM");
}

// A check box added at run time under the group must be built inside the group's widget, with its
// state applied and shown. Removing it by number must delete its widget.
TEST_F(QtDesktopTest, ControlsCreatedAtRunTimeGoIntoTheirContainer) {
  WindowDef d("Preview");
  d.group("Pages").equate("?IMAGESGROUP");
  d.end();
  open(snapshot(10, 2, d));
  ControlDef check;
  // Number 2 follows the group, which is the window's only other control.
  check.number = 2;
  check.kind = ControlKind::Check;
  check.equate = "?PAGE1";
  check.text = "Page 1";
  // parent 1 names the group, as the parent-widget check below confirms.
  check.parent = 1;
  WindowChanges c;
  c.id = 10;
  // Both the number list and the definitions are sent, together with the new control's state.
  c.added = {2};
  c.addedDefs = {check};
  ControlState st;
  st.number = 2;
  st.kind = ControlKind::Check;
  st.text = "Page 1";
  st.checked = true;
  c.controls = {st};
  // The control is created asynchronously, so its widget is awaited before checks.
  test::fromProgramThread([&] { desk->changed(c); });
  ASSERT_TRUE(waitFor([&] { return widget<QCheckBox>(10, "?PAGE1") != nullptr; }));
  auto* box = widget<QCheckBox>(10, "?PAGE1");
  EXPECT_EQ(box->parentWidget(), desk->view(10)->widget(QString("?IMAGESGROUP")));
  EXPECT_TRUE(box->isChecked());
  EXPECT_TRUE(box->isVisible());

  // Removal names only the control number.
  WindowChanges gone;
  gone.id = 10;
  gone.removed = {2};
  test::fromProgramThread([&] { desk->changed(gone); });
  // The lookup by number must return null once the control is removed.
  EXPECT_TRUE(waitFor([&] { return desk->view(10)->widget(2) == nullptr; }));
}

// Popup items are numbered without their separators; a dismissed popup answers 0.
// Rows a tool hides after its window opened leave no empty area; shown again, they get room.
TEST_F(QtDesktopTest, AFixedWindowFollowsItsContent) {
  // Eight prompt/string pairs make controls 1 to 16 in order.
  WindowDef d("Loans");
  for (int i = 0; i < 8; ++i) {
    d.prompt("Result " + std::to_string(i) + " :");
    d.string("R" + std::to_string(i), Var(), "@n12.2");
  }
  open(snapshot(10, 2, d));
  QWidget* host = desk->host(10);
  const int full = host->height();
  // Hides or shows controls 5 to 16, the last six rows, leaving rows 0 and 1 visible. Snapshot
  // controls are indexed from 0, hence n - 1.
  auto hideRows = [&](bool hidden) {
    WindowChanges c;
    c.id = 10;
    // Each state is taken from a fresh snapshot, so only its hidden flag differs.
    for (int n = 5; n <= 16; ++n) {
      // n - 1 converts a 1-based control number to the snapshot's 0-based index.
      ControlState st = snapshot(10, 2, d).controls[n - 1];
      st.hidden = hidden;
      c.controls.push_back(st);
    }
    test::fromProgramThread([&] { desk->changed(c); });
  };
  hideRows(true);
  ASSERT_TRUE(waitFor([&] { return host->height() < full; })) << "the window kept the room of its hidden rows";
  // Control 4 is row 1's string, the last one visible.
  const QWidget* last = desk->view(10)->widget(4);
  // After hiding, the space below that control must be less than a quarter of the full height.
  EXPECT_LT(host->height() - last->mapTo(host, QPoint(0, last->height())).y(), full / 4);
  hideRows(false);
  // Showing the rows again must restore exactly the opening height.
  EXPECT_TRUE(waitFor([&] { return host->height() == full; })) << host->height() << " against " << full;
}

// A form in the frame with a least width, a row it hides on opening and a style sheet put on
// it afterwards, as the skin does: it shows every control whole, and the values the program
// shows after each accepted field leave its size alone (it once lost a step of height each
// time, until its buttons were gone).
TEST_F(QtDesktopTest, AFormKeepsItsSizeAsFieldsAreAcceptedAndShowsAllItsControls) {
  // The layout is a grid: a two-column option on row 0, prompts and entries on rows 1 to 3, and
  // two buttons on row 4.
  WindowDef d("Amortization entry");
  d.minWidth = 185;
  // The option is given grid placement arguments; the radios that follow belong to it until end().
  d.option("Transaction", "TYPE", Var()).at(0, 0, 1, 2);
  d.radio("Payment", 1);
  d.radio("Debit", 2);
  d.end();
  d.prompt("&Date :").at(1, 0);
  d.entry("DATE", Var(), "@d6").at(1, 1);
  d.prompt("Interest % :").at(2, 0);
  d.entry("RATE", Var(), "@n7.4B").at(2, 1);
  d.prompt("&Amount :").at(3, 0);
  d.entry("AMOUNT", Var(), "@n12.2").at(3, 1);
  d.button("OK").equate("?OK").at(4, 0);
  d.button("Cancel").equate("?CANCEL").at(4, 1);
  open(snapshot(10, 2, d));
  QWidget* host = desk->host(10);
  WindowView* view = desk->view(10);
  ASSERT_TRUE(qobject_cast<QMdiSubWindow*>(host));
  // Returns "" when the view lies inside the host's contents and is at least its minimumSizeHint.
  // Otherwise it returns a description, which the EXPECT_EQ against "" prints on failure.
  auto showsAll = [&]() -> std::string {
    QCoreApplication::processEvents();
    // The view's rectangle mapped into host coordinates.
    const QRect drawn(view->mapTo(host, QPoint(0, 0)), view->size());
    if (!host->contentsRect().contains(drawn))
      return "the view " + std::to_string(view->width()) + "x" + std::to_string(view->height()) +
             " is cut by its window's client area " + std::to_string(host->contentsRect().width()) + "x" +
             std::to_string(host->contentsRect().height());
    // The minimum size hint stands for what the controls need.
    const QSize need = view->minimumSizeHint();
    if (view->width() < need.width() || view->height() < need.height())
      return "the view is smaller than its controls need";
    return "";
  };
  EXPECT_EQ(showsAll(), "") << "on opening";
  // The rate prompt precedes its entry, so rate - 1 is the prompt and both are hidden.
  const int rate = desk->view(10)->number("?RATE");
  WindowChanges hide;
  hide.id = 10;
  // Hides both the prompt and the entry of the rate row.
  for (int n : {rate - 1, rate}) {
    ControlState st = snapshot(10, 2, d).controls[n - 1];
    st.hidden = true;
    hide.controls.push_back(st);
  }
  test::fromProgramThread([&] { desk->changed(hide); });
  QCoreApplication::processEvents();
  // A style sheet is applied after opening, which changes the controls' sizes.
  desk->restyle(10,
                "QLineEdit { border: 1px solid #a9b09a; padding: 1px 3px; }"
                "QPushButton { border: 1px solid #9ea68c; padding: 3px 4px; }"
                "QGroupBox { border: 1px solid #c4c9b4; margin-top: 8px; }");
  EXPECT_EQ(showsAll(), "") << "after the style sheet";
  // The size after styling is the baseline. Each value the program puts in the amount field
  // afterwards must leave the host at exactly that size.
  const QSize settled = host->size();
  // Four values of different lengths are shown in turn.
  for (const char* value : {"01/05/2024", "5.00", "12.0000", "01/06/2024"}) {
    WindowChanges accepted;
    accepted.id = 10;
    ControlState st = snapshot(10, 2, d).controls[desk->view(10)->number("?AMOUNT") - 1];
    st.text = value;
    accepted.controls.push_back(st);
    test::fromProgramThread([&] { desk->changed(accepted); });
    ASSERT_TRUE(waitFor([&] { return widget<QLineEdit>(10, "?AMOUNT")->text() == value; }));
    EXPECT_EQ(host->size(), settled) << "after showing " << value;
    EXPECT_EQ(showsAll(), "") << "after showing " << value;
  }
}

// A window of its own opens over its caller, on the screen; one larger than the screen fits it.
TEST_F(QtDesktopTest, AWindowOfItsOwnOpensCentredOverItsCallerOnTheScreen) {
  // The frame is placed well inside the screen, at an offset of 300,200 and 500 by 400, so
  // centring can be measured.
  QWidget* frame = desk->host(1);
  const QRect screen = frame->screen()->availableGeometry();
  // Positions are relative to the screen's available geometry.
  frame->setGeometry(screen.left() + 300, screen.top() + 200, 500, 400);
  open(snapshot(10, 2, formDef("Tool")));
  WindowDef own = formDef("Preview");
  own.type = WindowType::Window;
  own.resizable = true;
  // Twice the screen width halved equals screen.width(), given in dialog units.
  own.width = 2 * screen.width() / 2;  // dialog units: wider than the screen in pixels
  own.height = 40;
  open(snapshot(11, 2, own));
  QWidget* wide = desk->host(11);
  // The whole frame, title bar included, must fit within the screen.
  EXPECT_TRUE(screen.contains(wide->frameGeometry()))
      << "the screen is " << screen.width() << "x" << screen.height() << ", the window " << wide->x() << ","
      << wide->y() << " " << wide->width() << "x" << wide->height();
  // A window placed at the screen's top edge would fail this check.
  EXPECT_GT(wide->y(), screen.top()) << "room for its title bar";
  WindowDef small = formDef("Question");
  small.type = WindowType::Window;
  open(snapshot(12, 2, small));
  // Window 11 is thread 2's newest window, so window 12 must centre over it rather than over the
  // frame or tool 10.
  QWidget* caller = desk->host(11);
  // Centres may differ by at most 4 pixels in Manhattan length.
  EXPECT_LE((desk->host(12)->geometry().center() - caller->geometry().center()).manhattanLength(), 4)
      << "centred over the newest window of its thread";
}

// A window at a position in dialog units reports that position back, not one unit less.
TEST_F(QtDesktopTest, APositionReadsBackAsWritten) {
  // Position reporting is checked by moving the host in pixels and reading Geometry inputs back in
  // dialog units.
  open(snapshot(10, 2, formDef("Tool")));
  QWidget* host = desk->host(10);
  // du.px and du.py convert dialog units to pixels for x and y.
  const DialogUnits& du = desk->view(10)->units();
  // Values around 30, plus two others, test that conversion round-trips.
  for (int at : {29, 30, 31, 45, 100}) {
    // After each move, the latest Geometry input must report x and y equal to the units written.
    host->move(du.px(at), du.py(at));
    // The failure message shows the value read back and the unit width in pixels.
    ASSERT_TRUE(waitFor([&] {
      const auto moves = program.inputsOf(10, InputKind::Geometry);
      return !moves.empty() && moves.back().geometry.x == at && moves.back().geometry.y == at;
    })) << "written "
        << at << ", read back "
        << (program.inputsOf(10, InputKind::Geometry).empty()
                ? -1
                : program.inputsOf(10, InputKind::Geometry).back().geometry.x)
        << " (units of " << du.x << " px)";
  }
}

// A window of its own near the screen's edge that grows with its content stays on the screen.
TEST_F(QtDesktopTest, AWindowThatGrowsKeepsWithinTheScreen) {
  // A separate window with a string control that can widen.
  WindowDef d("Index entries");
  d.type = WindowType::Window;
  d.prompt("Animals :").equate("?COUNT:PROMPT");
  d.string("COUNT", Var(), "@s10");
  open(snapshot(10, 2, d));
  QWidget* host = desk->host(10);
  const QRect screen = host->screen()->availableGeometry();
  // Places the frame two pixels inside the screen's right edge.
  host->move(screen.right() - host->frameGeometry().width() - 2, screen.top() + 100);
  QCoreApplication::processEvents();
  WindowChanges c;
  c.id = 10;
  ControlState st = snapshot(10, 2, d).controls[0];
  // 36 'W' characters make the window grow past 400 pixels wide.
  st.text = std::string(36, 'W');  // a text far wider than the window
  c.controls.push_back(st);
  test::fromProgramThread([&] { desk->changed(c); });
  // The window must widen to fit the text.
  ASSERT_TRUE(waitFor([&] { return host->width() > 400; })) << "the window grows for its text";
  // The right edge of the frame must stay within the screen.
  EXPECT_LE(host->frameGeometry().right(), screen.right()) << "at " << host->x() << " wide " << host->width();
}

// A resizable window keeps its opening size as its least size.
TEST_F(QtDesktopTest, AResizableWindowGrowsButNeverBelowItsOpeningSize) {
  WindowDef d = formDef("Viewer");
  d.resizable = true;
  open(snapshot(10, 2, d));
  QWidget* host = desk->host(10);
  const QSize opening = host->size();
  // Halving the size is refused: the size reads back at once as the opening size.
  host->resize(opening / 2);
  EXPECT_EQ(host->size(), opening);
  // Doubling is accepted.
  host->resize(opening * 2);
  EXPECT_EQ(host->size(), opening * 2);
}

// The window's font set at run time (the font override) reaches every control without a font
// of its own, and the window grows with it.
TEST_F(QtDesktopTest, AWindowFontSetAtRunTimeReachesItsControls) {
  // The amount entry has no font of its own, so it follows the window font.
  open(snapshot(10, 2, formDef("Loans")));
  QWidget* host = desk->host(10);
  const QSize before = host->size();
  auto* amount = widget<QLineEdit>(10, "?LOC:AMOUNT");
  ASSERT_NE(amount, nullptr);
  // Six points above the entry's current size.
  const int size = amount->font().pointSize() + 6;
  WindowChanges c;
  c.id = 10;
  c.fontChanged = true;
  c.font.size = size;
  test::fromProgramThread([&] { desk->changed(c); });
  ASSERT_TRUE(waitFor([&] { return amount->font().pointSize() == size; }));
  // The window must also grow taller for the larger font.
  EXPECT_GT(host->height(), before.height());
}

// Each round opens a fresh popup on window 10 and checks the numbered answer.
TEST_F(QtDesktopTest, PopupAnswersTheItemNumber) {
  open(snapshot(10, 2, formDef("Browse")));
  // A pick of 0 triggers nothing and must be answered 0.
  for (int pick : {2, 4, 0}) {  // 2 comes after the separator; 3 is disabled
    ModalRequest r;
    r.id = ++lastRequest;
    r.thread = 2;
    r.window = 10;
    r.kind = ModalKind::Popup;
    // Five parts, one of them the "-" separator, give four items. The test expects the third item
    // disabled and the fourth checked.
    r.items = "&Insert|-|&Change|~&Delete|+Sorted";
    test::fromProgramThread([&] { desk->modal(r); });
    ASSERT_TRUE(waitFor([&] { return desk->requestWidget(r.id) != nullptr; }));
    auto* menu = qobject_cast<QMenu*>(desk->requestWidget(r.id));
    ASSERT_NE(menu, nullptr);
    QList<QAction*> items;
    // Separators are left out, so an item's index plus 1 is its answer number.
    for (QAction* a : menu->actions())
      if (!a->isSeparator()) items << a;
    ASSERT_EQ(items.size(), 4);
    EXPECT_FALSE(items[2]->isEnabled());
    EXPECT_TRUE(items[3]->isChecked());
    EXPECT_TRUE(menu->isVisible());
    EXPECT_FALSE(program.answered(r.id)) << "answered before the user chose";
    // Triggers the chosen item, then hides the menu. The popup must not answer before this point.
    if (pick) items[pick - 1]->trigger();
    // Hiding without a trigger is the dismissal case.
    menu->hide();
    ModalAnswer ans;
    ASSERT_TRUE(waitFor([&] { return program.answered(r.id, &ans); }));
    EXPECT_EQ(ans.item, pick);
  }
}

// Current directory is recorded so the test can confirm the dialog leaves it unchanged.
TEST_F(QtDesktopTest, FileDialogAnswersAFullPathAndKeepsTheCurrentDirectory) {
  QTemporaryDir folder;
  // The working directory before the dialog opens.
  const QString before = QDir::currentPath();
  open(snapshot(10, 2, formDef("Viewer")));
  ModalRequest r;
  r.id = ++lastRequest;
  r.thread = 2;
  r.window = 10;
  r.kind = ModalKind::FileSave;
  r.title = "Save queue to csv file";
  r.filterDescription = "Csv files";
  r.filterPattern = "*.csv";
  // The dialog starts in the temporary folder with the file name queue.csv.
  r.folder = folder.path().toStdString();
  r.fileName = "queue.csv";
  test::fromProgramThread([&] { desk->modal(r); });
  ASSERT_TRUE(waitFor([&] { return desk->requestWidget(r.id) != nullptr; }));
  EXPECT_FALSE(enabled(10)) << "the dialog is modal on its thread";
  auto* dialog = qobject_cast<QFileDialog*>(desk->requestWidget(r.id));
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(dialog->windowTitle(), "Save queue to csv file");
  // Accepting with the default name must answer the full path of queue.csv in that folder, leave
  // the current directory alone, and re-enable the tool.
  static_cast<QDialog*>(dialog)->accept();
  ModalAnswer ans;
  ASSERT_TRUE(waitFor([&] { return program.answered(r.id, &ans); }));
  // The path must be complete, not just a file name.
  EXPECT_EQ(QString::fromStdString(ans.path), QDir(folder.path()).filePath("queue.csv"));
  // The dialog must not change the process's working directory.
  EXPECT_EQ(QDir::currentPath(), before);
  EXPECT_TRUE(waitFor([&] { return enabled(10); }));
}

// A file dialog's own labels and a message box's buttons are in the language the program asked
// in: Afrikaans ones for language 2, never the toolkit's English.
TEST_F(QtDesktopTest, DialogsSpeakTheProgramsLanguage) {
  // Each file-dialog case opens, has its labels compared, is rejected, and must still be answered
  // before the next case.
  open(snapshot(10, 2, formDef("Import")));
  // Expected label texts for each kind and language.
  struct Case {
    ModalKind kind;
    int language;
    const char *lookIn, *fileName, *fileType, *accept, *reject;
  };
  // Language 2 expects Afrikaans labels and language 1 English ones. The folder kind labels its
  // name field "Gids:".
  const Case cases[] = {
      {ModalKind::FileOpen, 2, "Kyk in:", "Lêernaam:", "Lêertipe:", "&Maak oop", "Kanselleer"},
      {ModalKind::FileSave, 2, "Kyk in:", "Lêernaam:", "Lêertipe:", "&Stoor", "Kanselleer"},
      {ModalKind::Folder, 2, "Kyk in:", "Gids:", "Lêertipe:", "&Kies", "Kanselleer"},
      {ModalKind::FileOpen, 1, "Look in:", "File name:", "Files of type:", "&Open", "Cancel"},
  };
  for (const Case& c : cases) {
    ModalRequest r;
    r.id = ++lastRequest;
    r.thread = 2;
    r.window = 10;
    r.kind = c.kind;
    r.language = c.language;
    r.title = "Select the Import File";
    // Each case opens and answers a separate request.
    test::fromProgramThread([&] { desk->modal(r); });
    ASSERT_TRUE(waitFor([&] { return desk->requestWidget(r.id) != nullptr; }));
    auto* dialog = qobject_cast<QFileDialog*>(desk->requestWidget(r.id));
    ASSERT_NE(dialog, nullptr);
    // Names the case in failure messages.
    const QString what = QString("kind %1 language %2").arg(static_cast<int>(c.kind)).arg(c.language);
    EXPECT_EQ(dialog->labelText(QFileDialog::LookIn), QString::fromUtf8(c.lookIn)) << what.toStdString();
    EXPECT_EQ(dialog->labelText(QFileDialog::FileName), QString::fromUtf8(c.fileName)) << what.toStdString();
    EXPECT_EQ(dialog->labelText(QFileDialog::FileType), QString::fromUtf8(c.fileType)) << what.toStdString();
    EXPECT_EQ(dialog->labelText(QFileDialog::Accept), QString::fromUtf8(c.accept)) << what.toStdString();
    EXPECT_EQ(dialog->labelText(QFileDialog::Reject), QString::fromUtf8(c.reject)) << what.toStdString();
    // Rejecting closes the dialog, and its answer is still awaited.
    static_cast<QDialog*>(dialog)->reject();
    ModalAnswer ans;
    ASSERT_TRUE(waitFor([&] { return program.answered(r.id, &ans); }));
  }
  // A question's buttons.
  ModalRequest q;
  // A message request in language 2 must show Afrikaans Yes, No and Cancel buttons, and pressing
  // No must answer No.
  q.id = ++lastRequest;
  q.thread = 2;
  q.window = 10;
  q.kind = ModalKind::Message;
  q.language = 2;
  q.text = "Wil jy die veranderinge aan hierdie rekord stoor?";
  // Three buttons are requested.
  q.buttons = button::Yes | button::No | button::Cancel;
  test::fromProgramThread([&] { desk->modal(q); });
  ASSERT_TRUE(waitFor([&] { return desk->requestWidget(q.id) != nullptr; }));
  auto* box = static_cast<MessageDialog*>(desk->requestWidget(q.id));
  // buttonFor finds the widget for a program button code.
  EXPECT_EQ(box->buttonFor(button::Yes)->text(), "&Ja");
  EXPECT_EQ(box->buttonFor(button::No)->text(), "&Nee");
  EXPECT_EQ(box->buttonFor(button::Cancel)->text(), "Kanselleer");
  ASSERT_TRUE(box->press(button::No));
  ModalAnswer ans;
  ASSERT_TRUE(waitFor([&] { return program.answered(q.id, &ans); }));
  EXPECT_EQ(ans.button, button::No);
}

// A thread's cursor applies only to that thread's windows.
TEST_F(QtDesktopTest, WaitCursorIsPerThread) {
  open(snapshot(10, 2, formDef("Busy")));
  open(snapshot(20, 3, formDef("Idle")));
  // A wait cursor on thread 2 must show on window 10 and not on window 20 of thread 3.
  test::fromProgramThread([&] { desk->setCursor(2, Cursor::Wait); });
  ASSERT_TRUE(waitFor([&] { return desk->host(10)->cursor().shape() == Qt::WaitCursor; }));
  // Window 20 must not show the wait cursor.
  EXPECT_NE(desk->host(20)->cursor().shape(), Qt::WaitCursor);
  test::fromProgramThread([&] { desk->setCursor(2, Cursor::Normal); });
  EXPECT_TRUE(waitFor([&] { return desk->host(10)->cursor().shape() != Qt::WaitCursor; }));
}

}  // namespace
}  // namespace trev
