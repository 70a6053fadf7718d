// The pairs of one statistics project, edited in the list, with their figures worked out at
// every refill, the estimate on the regression line and the graph of the pairs.
#include "core/model/DataModel.h"
#include "core/model/Dictionary.h"
#include "farm/StatsWindows.h"
#include "runtime/browse/BrowseManager.h"
#include "runtime/browse/EditInPlaceManager.h"
#include "runtime/browse/Locator.h"
#include "runtime/values/Picture.h"
#include "runtime/window/GraphManager.h"
#include "runtime/window/ProcedureRegistry.h"
#include "runtime/window/Thread.h"

namespace trev {

namespace {

// An empty figure gives an empty text; a present one is formatted through a copy of its value.
template <class D>
std::string shown(const std::optional<D>& v, const char* picture) {
  if (!v) return {};
  D copy = *v;
  return format(Var(copy), picture);
}

// Statistics, statisticsTexts, kFigureNames and the window's figure controls all use these 19
// indexes in one order.
constexpr int kFigures = 19;
// The figures' variable names, in the order of statisticsTexts.
const char* const kFigureNames[kFigures] = {"COUNT",      "SUMX",      "SUMY",           "MEANX",          "MEANY",
                                            "SUMSQX",     "SUMSQY",    "SUMPRODXY",      "VARIANCEX",      "VARIANCEY",
                                            "STDDEVX",    "STDDEVY",   "COEFFVARIANCEX", "COEFFVARIANCEY", "SLOPE",
                                            "YINTERCEPT", "CORRCOEFF", "XWEIGTHAVERAGE", "YWEIGHTAVERAGE"};

}  // namespace

// COUNT has no empty state, so it is always formatted, 0 included; every other figure may come
// back blank.
std::vector<std::string> statisticsTexts(const Statistics& s) {
  LONG count = s.COUNT;
  const char* money = "@n-14.2";
  const char* wide = "@n-22.2";
  return {format(Var(count), "@n-7"),
          shown(s.SUMX, money),
          shown(s.SUMY, money),
          shown(s.MEANX, money),
          shown(s.MEANY, money),
          shown(s.SUMSQX, wide),
          shown(s.SUMSQY, wide),
          shown(s.SUMPRODXY, wide),
          shown(s.VARIANCEX, money),
          shown(s.VARIANCEY, money),
          shown(s.STDDEVX, money),
          shown(s.STDDEVY, money),
          shown(s.COEFFVARIANCEX, "@N-9.2"),
          shown(s.COEFFVARIANCEY, "@N-9.2"),
          shown(s.SLOPE, money),
          shown(s.YINTERCEPT, money),
          shown(s.CORRCOEFF, money),
          shown(s.XWEIGTHAVERAGE, money),
          shown(s.YWEIGHTAVERAGE, money)};
}

namespace {

// Shared by the window definition and its manager: the figure texts and the given values are what
// the entries bind to, and the int fields keep the control numbers entriesWindow hands out.
struct EntriesState {
  std::string figures[kFigures];
  Dec<11, 2> GIVENX, GIVENY;
  int list = 0, sheet = 0, insert = 0, change = 0, remove = 0, graph = 0;
  int figure[kFigures] = {};
  int givenX = 0, givenY = 0, estimate = 0, clear = 0, close = 0;
};

WindowDef entriesWindow(EntriesState& s) {
  WindowDef w("Project entries");
  s.sheet = w.sheet("?SHEET1").at(0, 0, 1, 3);
  int n = 0;
  // The tabs become ?TAB1 to ?TAB3 in this order, which PairsList::ChooseSortOrder takes as the
  // sort orders BrowseSetup adds: project order, X, then Y.
  for (const char* tab : {"All", "Xval", "Yval"}) {
    w.tab(tab).equate("?TAB" + std::to_string(++n));
    w.end();
  }
  w.end();
  s.list = w.list("?LIST")
               .column(ColumnDef("X-value", 60, 'R', "@n-10.2"))
               .column(ColumnDef("Y-value", 60, 'R', "@n-10.2"))
               .at(1, 0, 1, 3);
  s.graph = w.graph("?INSIGHT").at(0, 3, 3, 3);
  s.insert = w.button("&Insert").equate("?INSERT").at(2, 0);
  s.change = w.button("&Change").equate("?CHANGE").at(2, 1);
  s.remove = w.button("&Delete").equate("?DELETE").at(2, 2);

  // The figures: X in the list's first column, Y in its second, the spread on the right.
  auto figure = [&](int i, const char* picture, int row, int column) {
    s.figure[i] = w.entry(kFigureNames[i], Var(s.figures[i]), picture).readOnly().skip().justify('R').at(row, column);
  };
  auto prompt = [&](const char* text, int i, int row, int column) {
    w.prompt(text).equate(std::string("?") + kFigureNames[i] + ":PROMPT").at(row, column);
  };
  prompt("Count :", 0, 3, 0);
  figure(0, "@s7", 3, 1);
  prompt("Sum :", 1, 4, 0);
  figure(1, "@s15", 4, 1);
  figure(2, "@s15", 4, 2);
  prompt("Mean :", 3, 5, 0);
  figure(3, "@s15", 5, 1);
  figure(4, "@s15", 5, 2);
  prompt("Sum sq :", 5, 6, 0);
  figure(5, "@s23", 6, 1);
  figure(6, "@s23", 6, 2);
  prompt("Sum X*Y :", 7, 7, 0);
  figure(7, "@s23", 7, 1);
  // The weighted averages, indexes 17 and 18, sit on row 8 under the sums of the X and Y columns.
  prompt("/ Sum :", 17, 8, 0);
  figure(17, "@s15", 8, 1);
  figure(18, "@s15", 8, 2);
  const char* spread[] = {
      "Variance of X :",        "Variance of Y :", "Std deviation X :", "Std deviation Y :",  "Coeff. of variance X :",
      "Coeff. of variance Y :", "Slope :",         "Y-intercept :",     "Correlation coeff :"};
  // Indexes 8 to 16 run down from row 3, e.g. 8 on row 3 and 16 on row 11, prompt in column 3 and
  // figure in column 4; the two coefficients, 12 and 13, get the narrower text.
  for (int i = 8; i <= 16; ++i) {
    prompt(spread[i - 8], i, 3 + i - 8, 3);
    figure(i, i == 12 || i == 13 ? "@s10" : "@s15", 3 + i - 8, 4);
  }

  w.label("Estimated").equate("?STRING1").at(9, 0);
  w.prompt("X-value :").equate("?GIVENX:PROMPT").at(10, 0);
  s.givenX = w.entry("GIVENX", Var(s.GIVENX), "@N-14.2B").at(10, 1);
  w.prompt("Y-value :").equate("?GIVENY:PROMPT").at(11, 0);
  s.givenY = w.entry("GIVENY", Var(s.GIVENY), "@N-14.2B").at(11, 1);
  s.estimate = w.button("Estimate").equate("?BUTTON1").at(12, 0);
  s.clear = w.button("Clear").equate("?BUTTON2").at(12, 1);
  s.close = w.button("Close").equate("?CLOSE").at(12, 5);
  return w;
}

// Declared ahead because PairsList keeps a reference to it; PairsList::ResetFromView is defined
// after the class so it can call refill.
class EntriesWindow;

// The figures of the whole project are worked out as the list refills.
class PairsList : public BrowseManager {
 public:
  explicit PairsList(EntriesWindow& owner) : owner_(owner) {}
  int ChooseSortOrder() override {
    const int tab = windowManager().window.choice(sheet);
    // Any choice outside the three tabs falls back to the first order.
    return tab >= 1 && tab <= 3 ? tab : 1;
  }
  void ResetFromView() override;
  int sheet = 0;

 private:
  EntriesWindow& owner_;
};

// X and Y go to their fields as they are typed.
class PairRows : public EditInPlaceManager {
 public:
  int TakeEditorEvent(int column, int, int) override {
    if (window) window->update(editorControl(column));
    return level::Benign;
  }
  void AfterEditorEvent(int column, int, int) override {
    if (editing() && window) window->update(editorControl(column));
  }
  Window* window = nullptr;
};

class EntriesWindow : public WindowManager {
 public:
  EntriesWindow(Window& w, EntriesState& s)
      : WindowManager(w, browseFrame("ProjectEntries", s.close, RelateStatsEntries, s.list, "Window")),
        s_(s),
        graph_(w, s.graph) {}

  // Links the list to its view and in-place editor; the insert, change and delete buttons are tied
  // to the list only when the request is not View.
  int OpenFiles() override {
    if (int l = WindowManager::OpenFiles()) return l;
    brw_.Init(s_.list, view_, RelateStatsEntries(), *this);
    brw_.sheet = s_.sheet;
    brw_.ASKPROCEDURE = 0;
    brw_.EIP = &rows_;
    brw_.DELETEACTION = 1;  // rows edited in the list are deleted at once
    // The editor's update calls need this window and do nothing while it is null.
    rows_.window = &window;
    brw_.USEWAITCURSOR = 1;
    if (REQUEST != request::View) {
      brw_.INSERTCONTROL = s_.insert;
      brw_.CHANGECONTROL = s_.change;
      brw_.DELETECONTROL = s_.remove;
    }
    return level::Benign;
  }

  bool Opening() override {
    window.select(FIRSTFIELD);
    return true;
  }

  void BrowseSetup() override {
    // The project is read from the StatsProjects buffer each time the browse is set up; the
    // projects list's Select loads the chosen row into it before opening this window.
    project_ = StatsProjects().rec.ProjNumber;
    const struct {
      int key;
      const char* field;
    } orders[] = {{StatsEntriesFile::KeyNumber, "STE:ProjNumber"},
                  {StatsEntriesFile::KeyXval, "STE:XValue"},
                  {StatsEntriesFile::KeyYval, "STE:YValue"}};
    // Each order is limited to the same project and gets its own locator on its field; the loop
    // order matches tabs 1 to 3.
    for (int i = 0; i < 3; ++i) {
      brw_.AddSortOrder(orders[i].key);
      brw_.AddRangeLimit("STE:ProjNumber", Var(project_));
      locators_[i].Init(0, orders[i].field, true, brw_);
      brw_.AddLocator(locators_[i]);
    }
    brw_.AddField("STE:XValue");
    brw_.AddField("STE:YValue");
    // The graph's own reading of the pairs: the project's, in X order.
    graphView_.AddSortOrder(StatsEntriesFile::KeyXval);
    graphView_.AddRangeLimit("STE:ProjNumber", Var(project_));
  }

  // The window's handling first; then the graph's (its menu), which ends the event when taken.
  int TakeEvent() override {
    const int l = WindowManager::TakeEvent();
    if (l == level::Fatal) return l;
    // A Fatal level from the window returns before the graph is asked; a graph event it takes
    // makes the result Notify instead of the window's level.
    if (graph_.TakeEvent()) return level::Notify;
    return l;
  }

  int OnAccepted(int control) override {
    if (control == s_.givenX || control == s_.givenY) {
      lockOther(control);
    } else if (control == s_.estimate) {
      // The typed values reach GIVENX and GIVENY first; the estimate uses the figures kept from
      // the last successful refill.
      UpdateFromControls();
      const Estimate e = estimateXY({s_.GIVENX, s_.GIVENY}, stats_);
      s_.GIVENX = e.GIVENX;
      s_.GIVENY = e.GIVENY;
      window.display();
      return level::Notify;
    } else if (control == s_.clear) {
      s_.GIVENX = 0;
      s_.GIVENY = 0;
      // Both entries are unlocked, since lockOther may have locked either.
      window.setReadOnly(s_.givenX, false);
      window.setReadOnly(s_.givenY, false);
      window.display();
      return level::Notify;
    }
    return WindowManager::OnAccepted(control);
  }

  // A given value is passed over on the way through the window: it was given already.
  int OnSelected(int control) override {
    if ((control == s_.givenX && !s_.GIVENX.isZero()) || (control == s_.givenY && !s_.GIVENY.isZero())) {
      // Tab moves the focus on to the next control.
      window.pressKey(key::Tab);
      return level::Notify;
    }
    return WindowManager::OnSelected(control);
  }

  // The refill: every pair of the project read for the figures; then the graph's points.
  void refill() {
    Statistics st;
    // On a read error the shown figures and stats_ keep their last values; the graph is reloaded
    // either way.
    if (CalcStatistics(project_, st) == 0) {
      stats_ = st;
      const std::vector<std::string> texts = statisticsTexts(st);
      for (int i = 0; i < kFigures; ++i) {
        s_.figures[i] = texts[static_cast<std::size_t>(i)];
        window.display(s_.figure[i]);
      }
    }
    reloadGraph();
  }

 private:
  // Giving one value empties and locks the other; taking it back to 0 unlocks it.
  void lockOther(int control) {
    const bool isX = control == s_.givenX;
    Dec<11, 2>& given = isX ? s_.GIVENX : s_.GIVENY;
    Dec<11, 2>& other = isX ? s_.GIVENY : s_.GIVENX;
    const int otherControl = isX ? s_.givenY : s_.givenX;
    // E.g. X typed as 5: Y becomes 0 and is locked; X taken back to 0: Y is unlocked with its
    // value left as it was.
    if (!given.isZero()) {
      other = 0;
      window.display(otherControl);
      window.setReadOnly(otherControl, true);
    } else {
      window.setReadOnly(otherControl, false);
    }
  }

  void reloadGraph() {
    std::vector<std::vector<std::string>> rows;
    StatsEntriesFile& f = StatsEntries();
    // The graph's own view from BrowseSetup, read like graphRows; a failed reset gives the graph
    // no points and a Next error ends them.
    if (graphView_.Reset() == 0)
      while (graphView_.Next() == 0) rows.push_back({f.rec.XValue.text(), f.rec.YValue.text()});
    graph_.setPoints(std::move(rows));
  }

  EntriesState& s_;
  GraphManager graph_;
  SHORT project_ = 0;
  Statistics stats_;
  ViewManager view_{StatsEntries()};
  ViewManager graphView_{StatsEntries()};
  PairsList brw_{*this};
  IncrementalLocator locators_[3];
  PairRows rows_;
};

// Each refill of the list reruns the whole calculation over the project and reloads the graph.
void PairsList::ResetFromView() { owner_.refill(); }

}  // namespace

void ProjectEntries() {
  // s lives for the whole Run on this call's stack, as the window's entries bind to it; Run's
  // result goes to ThreadResponse as a byte.
  EntriesState s;
  Window w(entriesWindow(s), "ProjectEntries");
  EntriesWindow manager(w, s);
  ThreadResponse = static_cast<BYTE>(manager.Run());
}

TREV_WINDOW_DEF(ProjectEntries, "Window", [] {
  // Static, so the fields the registered definition binds to outlast this lambda; it is not the
  // state ProjectEntries uses.
  static EntriesState s;
  return entriesWindow(s);
});

}  // namespace trev
