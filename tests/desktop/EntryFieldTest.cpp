#include "desktop/EntryField.h"

#include <gtest/gtest.h>
#include <QTest>

#include "DesktopTestApp.h"

namespace trev {
namespace {

// A field opens with its text selected so typing replaces it; the blanks an empty value is
// padded with are never shown selected, and typing still replaces them, even when they fill
// the field's whole length.
TEST(EntryFieldTest, BlankPaddingIsNeverSelectedAndTypingReplacesIt) {
  test::app();
  struct Case {
    const char* shown;
    bool right;
    bool selectedOnOpen;
  } cases[] = {{"            ", true, false},
               {"            ", false, false},
               {"    1,388.88", true, true},
               {"Hennie      ", false, true}};
  for (const Case& c : cases) {
    EntryField e;
    e.setMaxLength(12);
    if (c.right) e.setAlignment(Qt::AlignRight);
    e.showText(c.shown);
    e.show();
    e.setFocus();
    e.selectAll();  // as a window does when a field takes the focus
    EXPECT_EQ(e.hasSelectedText(), c.selectedOnOpen) << '"' << c.shown << '"';
    if (!c.selectedOnOpen)
      EXPECT_EQ(e.cursorPosition(), c.right ? 12 : 0) << "the cursor stands where a number is typed";

    QString sent;
    QObject::connect(&e, &EntryField::committed, [&](const QString& text, int) { sent = text; });
    QTest::keyClicks(&e, "25");
    QTest::keyClick(&e, Qt::Key_Return);
    EXPECT_EQ(sent, "25") << '"' << c.shown << '"';
  }
}

// A field the user has typed into keeps its blanks: they are the user's.
TEST(EntryFieldTest, TypedBlanksStayTheUsers) {
  test::app();
  EntryField e;
  e.showText("    ");
  e.show();
  e.setFocus();
  QTest::keyClicks(&e, "1 ");
  QTest::keyClick(&e, Qt::Key_Backspace);
  QTest::keyClick(&e, Qt::Key_Backspace);
  QTest::keyClicks(&e, " ");
  EXPECT_EQ(e.text(), " ") << "a blank typed by the user is kept";
}

}  // namespace
}  // namespace trev
