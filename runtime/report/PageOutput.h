#pragma once
// Where a report's pages go when they leave the previewer as a printed job or a PDF file: a port,
// so that report code needs no printing library. The program installs the Qt one
// (desktop/pages/QtPageOutput.h); tests install HeadlessPageOutput, which keeps what it is given.
//
// Both calls run on the calling program thread and return when the job is written or has
// failed; they take no window and call no program code.
#include <mutex>
#include <string>
#include <vector>

#include "runtime/report/ExportResult.h"
#include "runtime/report/Page.h"

namespace trev {

struct PrintJob {
  std::string printer;   // empty: the current (default) printer
  std::string jobTitle;  // the report's job title, shown in the printer's queue
  Orientation orientation = Orientation::Portrait;
  long copies = 1;  // below 1 or above 1000 prints one copy
  // Print to this PDF file instead of a printer (print-to-file, and how tests see a job).
  std::string outputFile;
};

struct PrintResult {
  ExportResult status;  // path: the printer used, or the output file
  int jobs = 0;         // one job per copy
  int pagesPerJob = 0;
};

struct PdfSettings {
  std::string title;         // the report's job title
  std::string creator;       // the application, "Trev"
  std::string producer;      // the report procedure
  std::string subject;       // the report procedure
  std::string userPassword;  // empty: not encrypted
  long permissions = 0;      // user-access bits as MapPdfPermissions gives them
  bool overwrite = false;    // the user has agreed to replace an existing file
};

// The copies a job makes for a requested count.
long effectiveCopies(long copies);

class PageOutput {
 public:
  virtual ~PageOutput() = default;
  // Prints the named pages, in the order given, once per copy, each copy its own job.
  virtual PrintResult print(const std::vector<std::string>& pageFiles, const PrintJob& job) = 0;
  // Writes the named pages, in the order given, to target (a full name): text stays text;
  // encrypted when a password is given.
  virtual ExportResult pdf(const std::vector<std::string>& pageFiles, const std::string& target,
                           const PdfSettings& settings) = 0;
};

// The output in use. Set before the first program thread starts (or while none runs: tests);
// until then, and after setPageOutput(nullptr), every job fails with a message saying so.
void setPageOutput(PageOutput* output);
PageOutput& pageOutput();

// An output without a printer or a PDF writer: it reads each job's pages and keeps their text
// (the page files are gone once the previewer closes), so that a test sees what was printed
// or saved and how.
class HeadlessPageOutput : public PageOutput {
 public:
  struct Job {
    PrintJob print;                  // print jobs
    std::string target;              // PDF files: the name asked for
    PdfSettings pdf;                 // PDF files
    std::vector<std::string> pages;  // each page's text
  };

  PrintResult print(const std::vector<std::string>& pageFiles, const PrintJob& job) override;
  ExportResult pdf(const std::vector<std::string>& pageFiles, const std::string& target,
                   const PdfSettings& settings) override;

  // Copies of what it was given, in order: one print job per copy.
  std::vector<Job> printed() const;
  std::vector<Job> saved() const;

 private:
  mutable std::mutex m_;
  std::vector<Job> printed_, saved_;
};

}  // namespace trev
