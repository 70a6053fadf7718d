/*
 * Checks that PageSlider emits moved and dropped only for what the user does to its scroll bar.
 * Setting the position from code changes what it shows but emits neither signal. Steps, page
 * steps, thumb drags and real clicks on the track are each reported. A drag ends with dropped,
 * which carries the position where the thumb was let go.
 */
#include "desktop/pages/PageSlider.h"

#include <gtest/gtest.h>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

namespace trev {
namespace {

TEST(PageSlider, ThePositionSetIsNotReportedBack) {
  PageSlider s;
  QSignalSpy moved(&s, &PageSlider::moved), dropped(&s, &PageSlider::dropped);
  struct Case {
    int set, shown;
  };
  // Positions outside 0 to 100 are clamped: 150 shows as 100 and -3 shows as 0.
  for (Case c : {Case{0, 0}, {40, 40}, {100, 100}, {150, 100}, {-3, 0}}) {
    s.setPosition(c.set);
    EXPECT_EQ(s.position(), c.shown) << c.set;
  }
  EXPECT_EQ(moved.count(), 0);
  EXPECT_EQ(dropped.count(), 0);
}

TEST(PageSlider, WhatTheUserDoesIsReported) {
  PageSlider s;
  s.resize(30, 300);
  s.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&s));
  QScrollBar* bar = s.verticalScrollBar();
  QSignalSpy moved(&s, &PageSlider::moved), dropped(&s, &PageSlider::dropped);

  bar->triggerAction(QAbstractSlider::SliderSingleStepAdd);  // the down arrow
  bar->triggerAction(QAbstractSlider::SliderPageStepAdd);    // the track below the thumb
  ASSERT_EQ(moved.count(), 2);
  EXPECT_EQ(moved.at(0).at(0).toInt(), 1);
  // The single step moves from 0 to 1, then the page step adds 10, giving 11.
  EXPECT_EQ(moved.at(1).at(0).toInt(), 11);
  EXPECT_EQ(dropped.count(), 0);

  // The thumb dragged: each move reported, then where it was let go.
  moved.clear();
  bar->setSliderDown(true);
  bar->setSliderPosition(40);
  bar->setSliderPosition(55);
  // Letting the thumb go emits dropped once, with its last position, 55.
  bar->setSliderDown(false);
  ASSERT_EQ(moved.count(), 2);
  EXPECT_EQ(moved.at(0).at(0).toInt(), 40);
  EXPECT_EQ(moved.at(1).at(0).toInt(), 55);
  ASSERT_EQ(dropped.count(), 1);
  EXPECT_EQ(dropped.at(0).at(0).toInt(), 55);
  EXPECT_EQ(s.position(), 55);

  // A real click low on the bar's track pages down.
  moved.clear();
  // A click 30 pixels above the bar's bottom lands on the track below the thumb at 55, so the bar
  // pages down.
  QTest::mouseClick(bar, Qt::LeftButton, {}, QPoint(bar->width() / 2, bar->height() - 30));
  ASSERT_EQ(moved.count(), 1);
  EXPECT_GT(moved.at(0).at(0).toInt(), 55);
  EXPECT_EQ(s.position(), moved.at(0).at(0).toInt());
}

}  // namespace
}  // namespace trev
