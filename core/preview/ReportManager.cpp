/*
 * Drives a report run from its progress window. Init opens the loop's view, then the engine, then
 * starts the timer. Each tick steps the loop for kSlice and refreshes the bar. finish ends the
 * engine and sets the response. Kill shows the previewer only after a completed run, then deletes
 * the pages and their folder.
 */
#include "core/preview/ReportManager.h"

#include "core/lang/Translator.h"
#include "core/preview/PremiereWindows.h"
#include "core/preview/ReportTarget.h"
#include "runtime/window/ProcedureRegistry.h"

namespace trev {

WindowDef ReportProgressWindow() {
  WindowDef w("Progress...");
  w.type = WindowType::Window;
  w.modal = true;
  w.progress(0, 100).equate("?PROGRESS:THERMOMETER").geometry(15, 15, 111, 12);
  w.label("").equate("?PROGRESS:USERSTRING").geometry(0, 3, 141, 10);
  w.label("0% Complete").equate("?PROGRESS:PCTTEXT").geometry(15, 30, 111, 10);
  w.button("Cancel").equate("?PROGRESS:CANCEL").geometry(45, 42, 50, 15);
  w.width = 142;
  w.height = 59;
  return w;
}

ReportManager::ReportManager(Window& progress, FrameInfo info, ProcessManager& process, ReportDef& report)
    : WindowManager(progress, std::move(info)), process_(process), report_(report) {}

ReportManager::~ReportManager() = default;

const std::vector<std::string>& ReportManager::pageFiles() const {
  static const std::vector<std::string> none;
  return engine_ ? engine_->pageFiles() : none;
}

// A view that will not open stops Init before the engine starts; either failure returns Notify
// before the timer is set, so no tick ever steps the loop.
int ReportManager::Init() {
  if (int l = WindowManager::Init(); l != level::Benign) return l;
  window.setText(progressctl::UserString, "");
  AddButtonAction(progressctl::Cancel, response::Cancelled);
  if (process_.Open() != 0) return level::Notify;
  if (OpenReport() != 0) return level::Notify;
  window.setProp(0, prop::TimerProp, static_cast<long>(kTimer));
  return level::Benign;
}

int ReportManager::OpenReport() {
  if (starting_) starting_();
  // The report's texts in the user's language before the engine reads its pictures.
  ReportTarget target(report_);
  translator().TranslateWindow(target, "Report", info.procedure, "Trev", report_.lastField(), 0);
  try {
    folder_ = std::make_unique<PageFolder>();
  } catch (const std::exception& e) {
    message(e.what(), {}, icon::Exclamation);
    return 1;
  }
  engine_ = std::make_unique<ReportEngine>(report_, *folder_);
  // A failed begin leaves engine_ set; Kill still resets it and removes the folder.
  if (!engine_->begin()) {
    message(engine_->error(), {}, icon::Exclamation);
    return 1;
  }
  opened_ = true;
  return 0;
}

bool ReportManager::Print(int band) { return engine_ && engine_->detail(band); }

void ReportManager::showProgress() {
  int p = process_.percent();
  // Only a change in the whole percentage rewrites the bar and text; shownPercent_ starts at -1,
  // so the first call always writes.
  if (p == shownPercent_) return;
  shownPercent_ = p;
  window.setProp(progressctl::Thermometer, prop::Progress, static_cast<long>(p));
  window.setText(progressctl::PctText, std::to_string(p) + (language == 2 ? "% Voltooi" : "% Complete"));
}

int ReportManager::OnWindowEvent(int event) {
  if (event == ev::Timer && opened_ && !completed_) {
    if (process_.Step(kSlice)) {
      finish();
      return level::Benign;
    }
    showProgress();
    return level::Benign;
  }
  return WindowManager::OnWindowEvent(event);
}

void ReportManager::finish() {
  window.setTimer(0);
  // A stopped run skips end() through the short-circuit, and the engine's error is shown only when
  // it reports failure; either way the response is Cancelled.
  if (process_.failed() || !engine_->end()) {
    if (engine_->failed()) message(engine_->error(), {}, icon::Exclamation);
    RESPONSE = response::Cancelled;
  } else {
    showProgress();
    completed_ = true;
    RESPONSE = response::Completed;
  }
  window.post(ev::CloseWindow);
}

int ReportManager::PreviewPages() {
  PreviewParms parms;
  parms.REPORT = &report_;
  parms.REPORTNAME = info.procedure;
  // Each export name is the procedure's name plus its format's extension, so PrintDates offers
  // PrintDates.pdf, PrintDates.xlsx and PrintDates.docx.
  parms.PDFFILENAME = info.procedure + ".pdf";
  parms.EXCELFILENAME = info.procedure + ".xlsx";
  parms.WORDFILENAME = info.procedure + ".docx";
  parms.PDFPERMISSIONS = 2;
  RunPremiere(engine_->pageFiles(), parms);
  DeletePreviewFiles(engine_->pageFiles());
  return 0;
}

int ReportManager::Kill() {
  WindowManager::Kill();
  if (completed_) PreviewPages();
  // Whatever happened, nothing of the run stays on disk.
  engine_.reset();
  if (folder_) folder_->remove();
  folder_.reset();
  return level::Benign;
}

int DetailProcess::OnRecord() {
  if (eachRecord_) eachRecord_();
  // Without printOn, or when the engine rejects the band, Fatal stops the loop, and finish then
  // answers Cancelled.
  return report_ && report_->Print(detail_) ? level::Benign : level::Fatal;
}

}  // namespace trev
