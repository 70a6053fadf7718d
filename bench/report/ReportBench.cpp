// Times each output of a long report: its pages (in a page store, as a run writes them),
// PDF (plain and with a password), XLSX, DOCX, and for comparison the same pages printed to a
// PDF file through Qt alone.
// Usage: trev_report_bench [pages] [lines per page]   (QT_QPA_PLATFORM=offscreen)
#include "desktop/pages/PagePrinter.h"
#include "desktop/pages/PdfExport.h"
#include "kits/office/DocxExport.h"
#include "kits/office/XlsxExport.h"
#include "runtime/report/MapPdfPermissions.h"
#include "runtime/report/PageFolder.h"
#include "runtime/report/PageSvg.h"

#include <QGuiApplication>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>

using namespace trev;

namespace {

Page benchPage(int n, int lines) {
  Page p(8500, 11000, Orientation::Portrait);
  p.add(TextRun{4250, 500, "Amortisation Schedule", "Arial", 12, {true, false, false}, 0, TextAlign::Center});
  for (int i = 0; i < lines; ++i) {
    int y = 900 + i * 190;
    int entry = (n - 1) * lines + i + 1;
    p.add(TextRun{500, y, std::to_string(entry), "Arial", 10, {}, 0, TextAlign::Right});
    p.add(TextRun{800, y, "Payment of period " + std::to_string(entry), "Arial", 10, {}, 0, TextAlign::Left});
    p.add(TextRun{5000, y, "1,234.56", "Arial", 10, {}, 0, TextAlign::Right});
    p.add(TextRun{6500, y, std::to_string(100000 - entry) + ".25", "Arial", 10, {}, 0, TextAlign::Right});
  }
  p.add(PageLine{500, 10400, 8000, 10400, 10, 0});
  p.add(TextRun{8000, 10600, "Page " + std::to_string(n), "Arial", 8, {}, 0, TextAlign::Right});
  return p;
}

double seconds(std::chrono::steady_clock::time_point since) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

double fileMb(const std::string& path) {
  std::error_code ec;
  return double(std::filesystem::file_size(path, ec)) / 1e6;
}

}  // namespace

int main(int argc, char** argv) {
  int pageCount = argc > 1 ? std::atoi(argv[1]) : 1000;
  int lines = argc > 2 ? std::atoi(argv[2]) : 50;
  QGuiApplication app(argc, argv);
  PageFolder pages, out;
  std::vector<std::string> files;
  bool ok = true;

  auto t = std::chrono::steady_clock::now();
  std::string why;
  for (int n = 1; n <= pageCount && ok; ++n) {
    files.push_back(pages.addPage(pageToSvg(benchPage(n, lines)), why));
    ok = !files.back().empty();
  }
  double pagesTime = seconds(t);
  std::printf("report: %d pages of %d lines\n", pageCount, lines);
  std::printf("%-22s %8.3f s%s%s\n", "pages (SVG)", pagesTime, ok ? "" : "  FAILED: ", why.c_str());

  // Runs one output and prints its time and size.
  auto timed = [&](const char* what, const std::function<ExportResult()>& output) {
    auto start = std::chrono::steady_clock::now();
    ExportResult r = output();
    double s = seconds(start);
    ok &= r.ok;
    std::printf("%-22s %8.3f s  %7.2f MB%s%s\n", what, s, fileMb(r.path), r.ok ? "" : "  FAILED: ", r.error.c_str());
    return s;
  };

  PdfSettings pdf;
  pdf.title = "Amortisation Schedule";
  pdf.creator = "Trev";
  pdf.producer = pdf.subject = "AmortReport";
  double pdfTime = timed("PDF", [&] { return exportPdf(files, out.path() + "/report.pdf", pdf); });

  pdf.userPassword = "bench";
  pdf.permissions = MapPdfPermissions("Korimba", 2);
  timed("PDF, password", [&] { return exportPdf(files, out.path() + "/secret.pdf", pdf); });

  PrintJob job;
  job.jobTitle = pdf.title;
  job.outputFile = out.path() + "/printed.pdf";
  double printTime = timed("Qt print to PDF", [&] { return printPages(files, job).status; });

  OfficeSettings office;
  office.reportName = "AmortReport";
  timed("XLSX", [&] { return exportXlsx(files, out.path() + "/report.xlsx", office); });
  timed("DOCX", [&] { return exportDocx(files, out.path() + "/report.docx", office); });
  office.openPassword = "bench";
  timed("XLSX, password", [&] { return exportXlsx(files, out.path() + "/secret.xlsx", office); });
  timed("DOCX, password", [&] { return exportDocx(files, out.path() + "/secret.docx", office); });

  std::printf("PDF / Qt print: %.2f (goal: at most 2)\n", printTime > 0 ? pdfTime / printTime : 0.0);
  return ok ? 0 : 1;
}
