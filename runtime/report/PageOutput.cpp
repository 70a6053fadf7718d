/*
 * Sends print and PDF jobs to whichever PageOutput is installed, or to one that fails every job
 * with a message when none is. The headless output reads each job's pages with readPagesInTurn and
 * turns each into plain text with pageText. It keeps the job under its mutex, so printed() and
 * saved() can hand copies back to a test. A job fails before anything is kept when no page is
 * named or a page cannot be read.
 */
#include "runtime/report/PageOutput.h"

#include <atomic>

#include "runtime/report/PageSvg.h"
#include "runtime/report/PageText.h"

namespace trev {

// Counts outside 1..1000 fall back to one copy: 0 or 1001 give 1, and 5 gives 5.
long effectiveCopies(long copies) { return copies < 1 || copies > 1000 ? 1 : copies; }

namespace {

// Until a desktop installs its output: every job fails and says why.
class NoPageOutput : public PageOutput {
 public:
  PrintResult print(const std::vector<std::string>&, const PrintJob&) override {
    return {ExportResult::failure("No printer is set up"), 0, 0};
  }
  ExportResult pdf(const std::vector<std::string>&, const std::string&, const PdfSettings&) override {
    return ExportResult::failure("No PDF writer is set up");
  }
};

NoPageOutput noOutput;
// Null until setPageOutput stores a pointer; being atomic, it can be stored and loaded from
// different threads.
std::atomic<PageOutput*> installed{nullptr};

// The pages' texts, or why they cannot be read.
ExportResult readTexts(const std::vector<std::string>& pageFiles, std::vector<std::string>& texts) {
  if (pageFiles.empty()) return ExportResult::failure("No page is selected");
  std::string error;
  if (!readPagesInTurn(
          pageFiles,
          [&](const Page& p) {
            texts.push_back(pageText(p));
            return true;
          },
          error))
    return ExportResult::failure(error);
  return ExportResult::success({});
}

}  // namespace

void setPageOutput(PageOutput* output) { installed.store(output); }

// A null pointer, never set or reset with setPageOutput(nullptr), selects noOutput.
PageOutput& pageOutput() {
  PageOutput* o = installed.load();
  return o ? *o : noOutput;
}

PrintResult HeadlessPageOutput::print(const std::vector<std::string>& pageFiles, const PrintJob& job) {
  Job kept{job, {}, {}, {}};
  PrintResult result;
  result.status = readTexts(pageFiles, kept.pages);
  if (!result.status.ok) return result;
  long copies = effectiveCopies(job.copies);
  {
    std::lock_guard<std::mutex> lock(m_);
    // Each copy is kept as a job of its own, to match jobs = copies below: a request for 3 copies
    // adds three equal entries.
    for (long c = 0; c < copies; ++c) printed_.push_back(kept);
  }
  result.jobs = static_cast<int>(copies);
  result.pagesPerJob = static_cast<int>(kept.pages.size());
  // The result names the output file when one was given, and otherwise the printer, which is empty
  // for the default one.
  result.status = ExportResult::success(job.outputFile.empty() ? job.printer : job.outputFile);
  return result;
}

ExportResult HeadlessPageOutput::pdf(const std::vector<std::string>& pageFiles, const std::string& target,
                                     const PdfSettings& settings) {
  Job kept{{}, target, settings, {}};
  if (ExportResult r = readTexts(pageFiles, kept.pages); !r.ok) return r;
  std::lock_guard<std::mutex> lock(m_);
  saved_.push_back(std::move(kept));
  return ExportResult::success(target);
}

std::vector<HeadlessPageOutput::Job> HeadlessPageOutput::printed() const {
  std::lock_guard<std::mutex> lock(m_);
  return printed_;
}

std::vector<HeadlessPageOutput::Job> HeadlessPageOutput::saved() const {
  std::lock_guard<std::mutex> lock(m_);
  return saved_;
}

}  // namespace trev
