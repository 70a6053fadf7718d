/*
 * Routes PageOutput calls to printPages and exportPdf. When a job folder is set, print gives
 * printPages a callback that returns a fresh name, job1.pdf, job2.pdf and so on. The mutex keeps
 * these numbers unique when several threads print at once.
 */
#include "desktop/pages/QtPageOutput.h"

#include <filesystem>

#include "desktop/pages/PagePrinter.h"
#include "desktop/pages/PdfExport.h"

namespace trev {

QtPageOutput::QtPageOutput(std::string jobFolder) : jobFolder_(std::move(jobFolder)) {}

std::string QtPageOutput::nextJobFile() {
  std::lock_guard<std::mutex> lock(m_);
  std::filesystem::create_directories(jobFolder_);
  return jobFolder_ + "/job" + std::to_string(++jobs_) + ".pdf";
}

PrintResult QtPageOutput::print(const std::vector<std::string>& pageFiles, const PrintJob& job) {
  if (jobFolder_.empty()) return printPages(pageFiles, job);
  return printPages(pageFiles, job, [this] { return nextJobFile(); });
}

ExportResult QtPageOutput::pdf(const std::vector<std::string>& pageFiles, const std::string& target,
                               const PdfSettings& settings) {
  return exportPdf(pageFiles, target, settings);
}

}  // namespace trev
