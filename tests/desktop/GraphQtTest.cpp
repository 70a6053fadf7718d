// The graph on the Qt desktop with a program thread behind it: a right click on the widget
// as drawn opens the program's menu, and its zoom comes back to the widget.
#include <gtest/gtest.h>
#include <QMenu>
#include <QTest>

#include <memory>

#include "DesktopTestApp.h"
#include "desktop/GraphWidget.h"
#include "desktop/QtDesktop.h"
#include "desktop/WindowView.h"
#include "runtime/window/GraphManager.h"
#include "runtime/window/Thread.h"

namespace trev {
namespace {

void GraphWindow() {
  WindowDef d("Pairs");
  d.graph("?INSIGHT");
  Window w(d, "GraphWindow");
  GraphManager graph(w, 1);
  graph.setPoints({{"1.00", "2.00"}, {"2.00", "4.00"}, {"3.00", "6.00"}});
  w.open();
  while (w.accept()) graph.TakeEvent();
}

TEST(GraphOnTheQtDesktop, RightClickOpensTheProgramsMenuAndZoomsIn) {
  test::app();
  auto desk = std::make_unique<QtDesktop>();
  setDesktop(desk.get());
  QMenu* menu = nullptr;
  QObject::connect(desk.get(), &QtDesktop::requestShown,
                   [&](quint64 id) { menu = qobject_cast<QMenu*>(desk->requestWidget(id)); });
  START(GraphWindow);
  ASSERT_TRUE(test::waitFor([&] { return !desk->windows().isEmpty(); }));
  const WindowId id = desk->windows().back();
  GraphWidget* graph = nullptr;
  ASSERT_TRUE(test::waitFor([&] {
    graph = desk->view(id) ? qobject_cast<GraphWidget*>(desk->view(id)->widget("?INSIGHT")) : nullptr;
    return graph && graph->data().points.size() == 3;
  }));
  EXPECT_EQ(graph->data().zoom, 100);

  // A left click runs nothing: no menu.
  QTest::mouseClick(graph, Qt::LeftButton, {}, graph->rect().center());
  test::waitFor([] { return false; }, 200);
  EXPECT_EQ(menu, nullptr);

  QTest::mouseClick(graph, Qt::RightButton, {}, graph->rect().center());
  ASSERT_TRUE(test::waitFor([&] { return menu != nullptr; }));
  QStringList items;
  for (QAction* a : menu->actions()) items << a->text();
  EXPECT_EQ(items, (QStringList{"Zoom Out", "Zoom In", "Copy", "Save As...", "Print Graph"}));
  menu->actions().at(1)->trigger();
  menu->close();
  EXPECT_TRUE(test::waitFor([&] { return graph->data().zoom == 125; }));

  for (WindowId w : desk->windows()) ProgramPort::input(w, {.kind = InputKind::CloseBox});
  test::waitFor([] { return programThreads() == 0; });
  EXPECT_TRUE(joinAll(5000));
  setDesktop(nullptr);
}

}  // namespace
}  // namespace trev
