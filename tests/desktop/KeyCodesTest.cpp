/*
 * Checks that KeyCodes::fromEvent turns a Qt key press and its modifiers into the program's own
 * key number; each case gives the expected code either as a plain number or built from the key
 * constants in Events.h.
 */
#include "desktop/KeyCodes.h"

#include <gtest/gtest.h>
#include <QKeyEvent>

#include "runtime/window/Events.h"

namespace trev {
namespace {

TEST(KeyCodesTest, QtKeysBecomeTheProgramsCodes) {
  struct Case {
    int key;
    Qt::KeyboardModifiers mods;
    int code;
  } cases[] = {
      {Qt::Key_F8, Qt::ControlModifier, 631},          // the access editor's key
      {Qt::Key_Apostrophe, Qt::ControlModifier, 734},  // the history key
      {Qt::Key_C, Qt::ShiftModifier, 323},
      {Qt::Key_7, Qt::NoModifier, key::digit(7)},
      {Qt::Key_7, Qt::KeypadModifier, 103},
      {Qt::Key_Backspace, Qt::NoModifier, key::Backspace},
      {Qt::Key_Insert, Qt::NoModifier, key::Insert},
      {Qt::Key_Down, Qt::NoModifier, key::Down},
      {Qt::Key_Return, Qt::ControlModifier, key::Enter + key::Ctrl},
      {Qt::Key_Backtab, Qt::ShiftModifier, key::Tab + key::Shift},
      {Qt::Key_Shift, Qt::ShiftModifier, 0},
  };
  for (const Case& c : cases) {
    // A lone modifier key such as Shift gives 0, as the last case expects.
    QKeyEvent e(QEvent::KeyPress, c.key, c.mods);
    EXPECT_EQ(KeyCodes::fromEvent(&e), c.code) << "Qt key " << c.key;
  }
}

}  // namespace
}  // namespace trev
