#pragma once
// The page output of the Qt desktop: printers through Qt's print support, PDF files through its
// PDF writer.
#include <mutex>
#include <string>

#include "runtime/report/PageOutput.h"

namespace trev {

class QtPageOutput : public PageOutput {
 public:
  // jobFolder: a folder that takes every print job naming no output file instead of a printer,
  // as job1.pdf, job2.pdf, ... (the test driver's printer). Empty: jobs go to printers.
  explicit QtPageOutput(std::string jobFolder = {});

  PrintResult print(const std::vector<std::string>& pageFiles, const PrintJob& job) override;
  ExportResult pdf(const std::vector<std::string>& pageFiles, const std::string& target,
                   const PdfSettings& settings) override;

 private:
  std::string nextJobFile();

  std::string jobFolder_;
  std::mutex m_;
  int jobs_ = 0;
};

}  // namespace trev
