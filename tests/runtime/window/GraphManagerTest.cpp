/*
 * Drives a window holding only a graph through the headless desktop. The points set before opening
 * appear as the control's rows, and its text is the zoom percentage. A right click opens a popup:
 * Zoom Out and Zoom In move the zoom by 25 between 25 and 400. Copy, Save As and Print are each
 * asked of the desktop by writing "number|kind|detail" into the control's GraphOutput property,
 * and the number counts only the requests actually made. A failure the desktop sends back as
 * kGraphOutputFailed is shown to the user in a message.
 */
#include "runtime/window/GraphManager.h"
#include "runtime/window/GraphScale.h"

#include <fstream>

#include "DeskFixture.h"

namespace trev {
namespace {

// The graph is the first control the WindowDef declares.
constexpr int kGraph = 1;

// A window with only a graph, handing every event to it.
void GraphProc() {
  WindowDef d("Graph");
  d.graph("?INSIGHT");
  d.button("Close").standard("close");
  Window w(d, "GraphProc");
  GraphManager graph(w, kGraph);
  graph.setPoints({{"1.00", "2.00"}, {"3.00", "6.00"}});
  w.open();
  while (w.accept()) graph.TakeEvent();
}

class Graph : public DeskFixture {
 protected:
  void SetUp() override {
    DeskFixture::SetUp();
    // GraphProc opens its window and then waits in accept, so every test starts with the graph
    // shown at zoom 100.
    START(GraphProc);
    rest();
  }
  void click(int code) {
    UserInput in = ui(InputKind::Mouse, kGraph);
    in.code = code;
    input(in);
  }
  // Right click and the menu's item.
  void command(int item) {
    click(key::MouseRight);
    auto m = desk.pendingModal();
    ASSERT_TRUE(m.has_value());
    ASSERT_EQ(m->kind, ModalKind::Popup);
    EXPECT_EQ(m->items, "Zoom Out|Zoom In|Copy|Save As...|Print Graph");
    // The item counts from 1 in the popup's order (1 Zoom Out to 5 Print Graph), and 0 dismisses
    // the popup.
    desk.answer(m->id, ModalAnswer{0, item, {}});
    rest();
  }
  std::string output() {
    auto w = desk.newest();
    // Before any request, the control has no GraphOutput entry and this gives an empty string.
    auto it = w->control(kGraph)->extra.find(prop::GraphOutput);
    return it == w->control(kGraph)->extra.end() ? std::string() : it->second;
  }
};

TEST_F(Graph, PointsAndZoomAreTheControlsRowsAndText) {
  auto w = desk.newest();
  ASSERT_TRUE(w.has_value());
  EXPECT_EQ(w->control(kGraph)->rows, (std::vector<std::vector<std::string>>{{"1.00", "2.00"}, {"3.00", "6.00"}}));
  EXPECT_EQ(shows(kGraph), "100");
  click(key::MouseLeft);  // nothing
  EXPECT_FALSE(desk.pendingModal().has_value());
  EXPECT_EQ(shows(kGraph), "100");

  struct Step {
    int item;
    const char* zoom;
  } steps[] = {{2, "125"}, {2, "150"}, {1, "125"}, {1, "100"}, {1, "75"}, {1, "50"}, {1, "25"}, {1, "25"}};
  for (const Step& s : steps) {
    command(s.item);
    EXPECT_EQ(shows(kGraph), s.zoom);
  }
  // Twenty steps from 25 would reach 525, but the zoom stops at 400.
  for (int i = 0; i < 20; ++i) command(2);
  EXPECT_EQ(shows(kGraph), "400");
  command(0);  // dismissed
  EXPECT_EQ(shows(kGraph), "400");
  EXPECT_EQ(output(), "");
}

TEST_F(Graph, OutputsAreAskedOfTheDesktopEachWithItsOwnNumber) {
  command(3);
  EXPECT_EQ(output(), "1|copy");

  // Save As: a new name gets ".png"; an existing file only when confirmed.
  command(4);
  auto save = desk.pendingModal();
  ASSERT_TRUE(save && save->kind == ModalKind::FileSave);
  // A name with no extension gets ".png" and becomes request 2.
  desk.answer(save->id, ModalAnswer{0, 0, (dir_ / "points").string()});
  rest();
  EXPECT_EQ(output(), "2|save|" + (dir_ / "points.png").string());

  std::ofstream(dir_ / "old.png") << "kept";
  // Answering No sends nothing, and Yes sends request 3, so the count moves by one for the two
  // attempts.
  for (int b : {button::No, button::Yes}) {
    command(4);
    auto s = desk.pendingModal();
    ASSERT_TRUE(s.has_value());
    desk.answer(s->id, ModalAnswer{0, 0, (dir_ / "old.png").string()});
    rest();
    auto confirm = desk.pendingModal();
    ASSERT_TRUE(confirm && confirm->kind == ModalKind::Message);
    EXPECT_NE(confirm->text.find("already exists"), std::string::npos);
    answer(b);
  }
  EXPECT_EQ(output(), "3|save|" + (dir_ / "old.png").string());

  // Cancelled dialogs ask nothing.
  command(4);
  // A cancelled save dialog and a cancelled printer dialog make no request, so the last output is
  // still request 3.
  answer(button::Cancel);
  command(5);
  auto printer = desk.pendingModal();
  ASSERT_TRUE(printer && printer->kind == ModalKind::Printer);
  answer(button::Cancel);
  EXPECT_EQ(output(), "3|save|" + (dir_ / "old.png").string());
  command(5);
  answer(button::Ok);
  // Only the start of the print request is checked: its number 4 and its kind.
  EXPECT_EQ(output().rfind("4|print|", 0), 0u) << output();
}

TEST_F(Graph, AnOutputTheDesktopCouldNotMakeIsTold) {
  command(4);
  auto save = desk.pendingModal();
  ASSERT_TRUE(save.has_value());
  // A folder that does not exist leaves the desktop unable to write the file.
  desk.answer(save->id, ModalAnswer{0, 0, (dir_ / "missing-folder" / "g.png").string()});
  rest();
  // The desktop reports the failure as a mouse input on the graph with the code
  // kGraphOutputFailed, and the message names the file of the last save request.
  click(kGraphOutputFailed);
  auto told = desk.pendingModal();
  ASSERT_TRUE(told && told->kind == ModalKind::Message);
  EXPECT_EQ(told->text, "The graph could not be saved as " + (dir_ / "missing-folder" / "g.png").string() + ".");
  answer(button::Ok);

  command(5);
  answer(button::Ok);
  click(kGraphOutputFailed);
  told = desk.pendingModal();
  ASSERT_TRUE(told.has_value());
  EXPECT_EQ(told->text, "The graph could not be printed.");
  answer(button::Ok);
  // Reporting failures leaves the zoom as it was.
  EXPECT_EQ(shows(kGraph), "100");
}

}  // namespace
}  // namespace trev
