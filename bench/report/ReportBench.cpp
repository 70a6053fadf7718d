// Times each output of a long report: its pages (in a page store, as a run writes them), PDF
// (plain and with a password), XLSX, DOCX, and the pages printed. The PDF's reference is a plain
// QPdfWriter drawing the same text runs and lines, as a careful direct program would, from the
// pages in memory. Prints each goal; ends with status 1 when one is missed.
// Usage: trev_report_bench [pages] [lines per page]   (QT_QPA_PLATFORM=offscreen)
#include "desktop/pages/PagePrinter.h"
#include "desktop/pages/PdfExport.h"
#include "kits/office/DocxExport.h"
#include "kits/office/XlsxExport.h"
#include "runtime/report/MapPdfPermissions.h"
#include "runtime/report/PageFolder.h"
#include "runtime/report/PageSvg.h"

#include <QBuffer>
#include <QFile>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QPainter>
#include <QPdfWriter>

#include <algorithm>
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

// The reference: the same text runs and lines drawn on a plain QPdfWriter (1,000 units an inch)
// and the file written, nothing else.
bool directPdf(int pageCount, int lines, const std::string& path) {
  QByteArray bytes;
  {
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    writer.setResolution(1000);
    writer.setPageLayout(QPageLayout(QPageSize(QSizeF(8.5, 11), QPageSize::Inch, QString(), QPageSize::ExactMatch),
                                     QPageLayout::Portrait, QMarginsF()));
    QPainter p;
    if (!p.begin(&writer)) return false;
    const double dpi = writer.logicalDpiY();
    for (int n = 1; n <= pageCount; ++n) {
      if (n > 1) writer.newPage();
      const Page page = benchPage(n, lines);
      for (const auto& item : page.items) {
        if (const auto* t = std::get_if<TextRun>(&item)) {
          QFont font(QString::fromStdString(t->font));
          font.setPointSizeF(t->size * 1000.0 / dpi);
          font.setBold(t->style.bold);
          font.setHintingPreference(QFont::PreferNoHinting);
          p.setFont(font);
          const QString text = QString::fromStdString(t->text);
          double x = t->x;
          if (t->align != TextAlign::Left) {
            const double w = QFontMetricsF(font, &writer).horizontalAdvance(text);
            x -= t->align == TextAlign::Right ? w : w / 2;
          }
          p.drawText(QPointF(x, t->y), text);
        } else if (const auto* l = std::get_if<PageLine>(&item)) {
          p.setPen(QPen(Qt::black, l->width, Qt::SolidLine, Qt::FlatCap));
          p.drawLine(QPointF(l->x1, l->y1), QPointF(l->x2, l->y2));
        }
      }
    }
    p.end();
  }
  QFile f(QString::fromStdString(path));
  return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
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

  double directTime = 0;
  {
    auto start = std::chrono::steady_clock::now();
    const std::string path = out.path() + "/direct.pdf";
    ok &= directPdf(pageCount, lines, path);
    directTime = seconds(start);
    std::printf("%-22s %8.3f s  %7.2f MB\n", "QPdfWriter alone", directTime, fileMb(path));
  }

  PrintJob job;
  job.jobTitle = pdf.title;
  job.outputFile = out.path() + "/printed.pdf";
  timed("printed to PDF", [&] { return printPages(files, job).status; });

  OfficeSettings office;
  office.reportName = "AmortReport";
  double office1 = timed("XLSX", [&] { return exportXlsx(files, out.path() + "/report.xlsx", office); });
  double office2 = timed("DOCX", [&] { return exportDocx(files, out.path() + "/report.docx", office); });
  office.openPassword = "bench";
  double office3 = timed("XLSX, password", [&] { return exportXlsx(files, out.path() + "/secret.xlsx", office); });
  double office4 = timed("DOCX, password", [&] { return exportDocx(files, out.path() + "/secret.docx", office); });

  const double ratio = directTime > 0 ? pdfTime / directTime : 0.0;
  const double slowest = std::max({pagesTime, pdfTime, office1, office2, office3, office4});
  const bool pdfMet = ratio <= 2.0, timeMet = slowest < 5.0;
  std::printf("PDF / QPdfWriter alone: %.2f (goal: at most 2) %s\n", ratio, pdfMet ? "met" : "MISSED");
  std::printf("slowest output %.2f s (goal: each under 5 s) %s\n", slowest, timeMet ? "met" : "MISSED");
  if (!ok) std::printf("an output FAILED\n");
  return ok && pdfMet && timeMet ? 0 : 1;
}
