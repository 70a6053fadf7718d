/*
 * Tests that ThreadModality disables a thread's other windows while a modal window of that thread
 * is open, and leaves other threads' windows enabled. It also checks that ending a modal, by
 * removing or destroying its widget, gives enabled state back. Nested modals on one thread unwind
 * from the top.
 */
#include "desktop/ThreadModality.h"

#include <gtest/gtest.h>
#include <QWidget>
#include <memory>

#include "DesktopTestApp.h"

namespace trev {
namespace {

// Windows of two threads, each opening a modal window; the modal windows end in every order.
TEST(ThreadModalityTest, ModalWindowsOfTwoThreadsEndInAnyOrder) {
  test::app();
  // Each of the four cases gets a fresh ThreadModality and fresh widgets.
  for (bool destroyInstead : {false, true})
    for (bool aFirst : {true, false}) {
      SCOPED_TRACE(std::string(aFirst ? "A first" : "B first") + (destroyInstead ? ", destroyed" : ", removed"));
      ThreadModality m;
      QWidget a1, b1;
      auto a2 = std::make_unique<QWidget>(), b2 = std::make_unique<QWidget>();
      m.addWindow(&a1, 2);
      m.addWindow(&b1, 3);
      // A modal on thread 2 disables only thread 2's windows, so b1 on thread 3 stays enabled.
      m.addModal(a2.get(), 2);
      EXPECT_FALSE(a1.isEnabled());
      EXPECT_TRUE(b1.isEnabled());
      m.addModal(b2.get(), 3);
      EXPECT_FALSE(b1.isEnabled());
      EXPECT_TRUE(a2->isEnabled());
      EXPECT_TRUE(b2->isEnabled());

      auto end = [&](std::unique_ptr<QWidget>& w) {
        if (destroyInstead)
          w.reset();
        else
          m.removeWindow(w.get());
      };
      end(aFirst ? a2 : b2);
      // Only the ended modal's thread gets its window back. With aFirst, a1 is enabled and b1 is
      // still disabled.
      EXPECT_EQ(a1.isEnabled(), aFirst);
      EXPECT_EQ(b1.isEnabled(), !aFirst);
      end(aFirst ? b2 : a2);
      EXPECT_TRUE(a1.isEnabled());
      EXPECT_TRUE(b1.isEnabled());
      EXPECT_EQ(m.modalOf(2), nullptr);
      EXPECT_EQ(m.modalOf(3), nullptr);
    }
}

TEST(ThreadModalityTest, NestedModalsOnOneThreadUnwindInOrder) {
  test::app();
  ThreadModality m;
  QWidget browse, form, summary, late;
  m.addWindow(&browse, 2);
  m.addModal(&form, 2);
  // A second modal on the same thread disables the first, so only the topmost is enabled.
  m.addModal(&summary, 2);
  EXPECT_FALSE(browse.isEnabled());
  EXPECT_FALSE(form.isEnabled());
  EXPECT_TRUE(summary.isEnabled());
  // A plain window opened meanwhile on the same thread waits too.
  m.addWindow(&late, 2);
  EXPECT_FALSE(late.isEnabled());
  // Removing the top modal re-enables form, which still blocks browse and late.
  m.removeWindow(&summary);
  EXPECT_TRUE(form.isEnabled());
  EXPECT_FALSE(browse.isEnabled());
  EXPECT_TRUE(m.isBlocked(&browse));
  m.removeWindow(&form);
  EXPECT_TRUE(browse.isEnabled());
  EXPECT_TRUE(late.isEnabled());
  EXPECT_FALSE(m.isBlocked(&browse));
}

}  // namespace
}  // namespace trev
