#pragma once
// The frame of a report procedure: a small progress window whose timer steps the record loop
// a slice of time per tick, the report engine laying each printed detail onto pages, then the
// pages shown in the previewer. The pages (the run's page store) go when the preview closes, on
// Cancel and when the run fails.
//
//   int detail = 0;
//   ReportDef report = datesReport(detail);    // the definition, its detail band numbered
//   ViewManager view(DbBirth());               // the records, in order
//   runReport("PrintDates", {.report = report, .detail = detail, .view = view, .primary = RelateDbBirth});
// A report that opens more than its view's file derives its manager from ReportManager and
// names it: runReport<AmortReportManager>(..., its own arguments).
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/preview/PreviewParms.h"
#include "core/preview/ProcessManager.h"
#include "runtime/report/PageFolder.h"
#include "runtime/report/ReportDef.h"
#include "runtime/report/ReportEngine.h"
#include "runtime/window/Thread.h"
#include "runtime/window/WindowManager.h"

namespace trev {

// The progress window: bar, user text, percentage, Cancel (controls 1 to 4).
WindowDef ReportProgressWindow();

namespace progressctl {
constexpr int Thermometer = 1, UserString = 2, PctText = 3, Cancel = 4;
}

class ReportManager : public WindowManager {
 public:
  // Each timer tick works for at most this long: most of the tick, since the user waits for the
  // run, and the rest for the window's input and other threads' windows.
  static constexpr std::chrono::milliseconds kSlice{80};
  static constexpr int kTimer = 10;  // hundredths

  // info: the procedure's name and, when the run opens its view's file, that file (primary).
  ReportManager(Window& progress, FrameInfo info, ProcessManager& process, ReportDef& report);
  ~ReportManager() override;

  int Init() override;
  int Kill() override;
  int OnWindowEvent(int event) override;

  // Translates the report and starts the engine; non-zero when it cannot.
  virtual int OpenReport();
  // Called as the report starts, before its first page: sets the fields stamped on every page.
  void whenStarting(std::function<void()> f) { starting_ = std::move(f); }
  // Shows the pages (the previewer), then deletes them.
  virtual int PreviewPages();

  // Prints one detail band with the variables as they are now; false stops the run.
  bool Print(int band);

  const std::vector<std::string>& pageFiles() const;
  bool completed() const { return completed_; }

 private:
  void finish();
  void showProgress();

  ProcessManager& process_;
  ReportDef& report_;
  std::function<void()> starting_;
  std::unique_ptr<PageFolder> folder_;
  std::unique_ptr<ReportEngine> engine_;
  bool opened_ = false, completed_ = false;
  int shownPercent_ = -1;
};

// The record loop of a report that prints one detail band per record, after `eachRecord` (when
// given) has set the band's fields that the record does not hold.
class DetailProcess : public ProcessManager {
 public:
  explicit DetailProcess(int detail, std::function<void()> eachRecord = {})
      : detail_(detail), eachRecord_(std::move(eachRecord)) {}
  // The run whose engine takes the bands; until it is set, the first record stops the loop.
  void printOn(ReportManager& report) { report_ = &report; }
  int OnRecord() override;

 private:
  int detail_;
  std::function<void()> eachRecord_;
  ReportManager* report_ = nullptr;
};

// What a report run is made of besides its manager.
struct ReportRun {
  ReportDef& report;
  int detail = 0;  // the band printed once per record
  ViewManager& view;
  StepBase* step = nullptr;                        // the value field the progress window follows
  std::function<RelationManager&()> primary = {};  // the view's file: opened and closed by the run
  std::function<void()> eachRecord = {};           // see DetailProcess
  std::function<void()> starting = {};             // see ReportManager::whenStarting
};

// Runs a report procedure on this thread: its progress window, the record loop over the view
// and the manager (ReportManager, or one derived from it whose constructor takes `extra` after
// the four ReportManager takes), then the previewer; the thread's response is the run's.
template <class Manager = ReportManager, class... Extra>
void runReport(const char* procedure, const ReportRun& run, Extra&&... extra) {
  DetailProcess process(run.detail, run.eachRecord);
  process.Init(run.view, run.step);
  Window progress(ReportProgressWindow(), procedure);
  FrameInfo info{procedure, "ProgressWindow", skin::Form};
  info.primary = run.primary;
  // A report's start-up has no font step: the progress window keeps its own font.
  info.fontOverride = false;
  Manager manager(progress, std::move(info), process, run.report, std::forward<Extra>(extra)...);
  process.printOn(manager);
  manager.whenStarting(run.starting);
  ThreadResponse = static_cast<BYTE>(manager.Run());
}

}  // namespace trev
