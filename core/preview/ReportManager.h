#pragma once
// The frame of a report procedure: a small progress window whose timer steps the record loop
// a slice of time per tick, the report engine laying each printed detail onto pages, then the
// pages shown in the previewer. The pages (the run's page store) go when the preview closes, on
// Cancel and when the run fails.
//
//   Window progress(ReportProgressWindow(), "PrintDates");
//   ReportManager m(progress, "PrintDates", process, report);
//   ThreadResponse = m.Run();
// and the process object's OnRecord calls m.Print(detailBand) for each record.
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

  ReportManager(Window& progress, std::string procedure, ProcessManager& process, ReportDef& report);
  ~ReportManager() override;

  int Init() override;
  int Kill() override;
  int OnWindowEvent(int event) override;

  // Translates the report and starts the engine; non-zero when it cannot.
  virtual int OpenReport();
  // Shows the pages (the previewer), then deletes them.
  virtual int PreviewPages();

  // Prints one detail band with the variables as they are now; false stops the run.
  bool Print(int band);

  const std::vector<std::string>& pageFiles() const;
  bool completed() const { return completed_; }
  const std::string& pageFolder() const;

 private:
  void finish();
  void showProgress();

  ProcessManager& process_;
  ReportDef& report_;
  std::unique_ptr<PageFolder> folder_;
  std::unique_ptr<ReportEngine> engine_;
  bool opened_ = false, completed_ = false;
  int shownPercent_ = -1;
  std::string folderPath_;
};

}  // namespace trev
