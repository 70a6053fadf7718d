// A reference browse on the Qt desktop, with real clicks and keys: a double click opens the
// row in the clicked column with its text selected, the editor lies over its cell, and
// typing then Enter writes the row.
#include <gtest/gtest.h>
#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>

#include <filesystem>

#include "core/model/DataModel.h"
#include "core/model/Dictionary.h"
#include "desktop/ListControl.h"
#include "desktop/QtDesktop.h"
#include "desktop/WindowView.h"
#include "reference/ReferenceBrowse.h"
#include "runtime/window/Thread.h"
#include "tests/desktop/QtProgramFixture.h"

namespace trev {
namespace {

using test::app;
using test::waitForProgram;

struct QtReference : test::QtProgramFixture {
  std::vector<std::string> equivalents() {
    std::vector<std::string> out;
    EXPECT_EQ(AccessTabVol().Open(), 0);
    TabVol().setPhysical();
    while (TabVol().next() == 0) out.push_back(TabVol().rec.Equivalent.trimmed());
    AccessTabVol().Close();
    return out;
  }
};

TEST_F(QtReference, ADoubleClickOpensTheClickedCell) {
  ASSERT_EQ(AccessTabVol().Open(), 0);
  for (const char* m : {"1 liter", "1 pint", "1 gallon"}) {
    TabVol().clearBuffer();
    TabVol().rec.Measure = m;
    TabVol().rec.Equivalent = "?";
    ASSERT_EQ(TabVol().add(), 0);
  }
  AccessTabVol().Close();
  START(GenVolumes, 25000);
  ASSERT_TRUE(waitForProgram([&] { return !desk->windows().isEmpty(); }));
  id = desk->windows().back();
  ASSERT_TRUE(waitForProgram([&] { return desk->host(id) && desk->host(id)->isVisible(); }));
  desk->host(id)->activateWindow();
  idle();

  auto* list = qobject_cast<ListControl*>(desk->view(id)->widget(QString("?LIST")));
  ASSERT_TRUE(list);
  ASSERT_EQ(list->rowCount(), 3);
  const QRect cell = list->visualRect(list->model()->index(1, 1));
  // Near the start of the second column: left of where its designed width would end the first.
  const QPoint at(cell.left() + 3, cell.center().y());
  // As a user does it: to the window, at that point.
  QWidget* top = list->window();
  const QPoint onTop = list->viewport()->mapTo(top, at);
  QTest::mouseClick(top->windowHandle(), Qt::LeftButton, {}, onTop);
  idle();
  QTest::mouseDClick(top->windowHandle(), Qt::LeftButton, {}, onTop);
  idle();

  auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
  QWidget* made = desk->view(id)->widget(QString("?TGV:Equivalent"));
  ASSERT_TRUE(editor) << "no cell editor has the focus: "
                      << (QApplication::focusWidget() ? QApplication::focusWidget()->metaObject()->className() : "none")
                      << (made ? " (made" : " (none made") << (made && made->isVisible() ? ", shown)" : ")");
  EXPECT_EQ(editor->objectName(), "?TGV:Equivalent");
  EXPECT_EQ(editor->selectedText().trimmed(), "?");
  EXPECT_EQ(editor->geometry(), cell.intersected(list->viewport()->rect()));
  QTest::keyClicks(editor, "568 ml");
  QTest::keyClick(editor, Qt::Key_Return);
  idle();
  EXPECT_EQ(equivalents(), (std::vector<std::string>{"?", "568 ml", "?"}));
  EXPECT_EQ(list->cell(1, 1).trimmed(), "568 ml");
  EXPECT_EQ(QApplication::focusWidget(), list);
}

}  // namespace
}  // namespace trev
