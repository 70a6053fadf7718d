// Times each output of a long report: its pages (in a page store, as a run writes them), PDF
// (plain and with a password), XLSX, DOCX, and the pages printed. The PDF's reference is a plain
// QPdfWriter drawing the same text runs and lines into its file, as a careful direct program
// would: from the pages in memory, one font and its measures made per (name, size, style). Each
// output's best of three, the PDF and its reference run in turn; each output's file is checked.
// Then the scaling: 1,000, 5,000 and 10,000 pages, each output in a process of its own, its
// time and its peak resident memory. Prints each goal; ends with status 1 when one is missed.
// Usage: trev_report_bench [pages [lines per page]]   (QT_QPA_PLATFORM=offscreen)
//        trev_report_bench --one OUTPUT PAGES LINES   (one output in this process; for the scaling)
#include "bench/report/ChildRun.h"
#include "desktop/pages/PagePrinter.h"
#include "desktop/pages/PdfExport.h"
#include "kits/office/DocxExport.h"
#include "kits/office/XlsxExport.h"
#include "runtime/report/MapPdfPermissions.h"
#include "runtime/report/PageFolder.h"
#include "runtime/report/PageSvg.h"

#include <QFile>
#include <QFont>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QPainter>
#include <QPdfWriter>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <tuple>
#include <vector>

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
// writing its file, each font and its measures made once, nothing else.
bool directPdf(int pageCount, int lines, const std::string& path) {
  QFile file(QString::fromStdString(path));
  if (!file.open(QIODevice::WriteOnly)) return false;
  QPdfWriter writer(&file);
  writer.setResolution(1000);
  writer.setPageLayout(QPageLayout(QPageSize(QSizeF(8.5, 11), QPageSize::Inch, QString(), QPageSize::ExactMatch),
                                   QPageLayout::Portrait, QMarginsF()));
  QPainter p;
  if (!p.begin(&writer)) return false;
  const double dpi = writer.logicalDpiY();
  struct Font {
    QFont font;
    QFontMetricsF metrics;
  };
  std::map<std::tuple<std::string, double, bool, bool, bool>, Font> fonts;
  for (int n = 1; n <= pageCount; ++n) {
    if (n > 1) writer.newPage();
    const Page page = benchPage(n, lines);
    for (const auto& item : page.items) {
      if (const auto* t = std::get_if<TextRun>(&item)) {
        auto key = std::make_tuple(t->font, t->size, t->style.bold, t->style.italic, t->style.underline);
        auto it = fonts.find(key);
        if (it == fonts.end()) {
          QFont font(QString::fromStdString(t->font));
          font.setPointSizeF(t->size * 1000.0 / dpi);
          font.setBold(t->style.bold);
          font.setItalic(t->style.italic);
          font.setUnderline(t->style.underline);
          font.setHintingPreference(QFont::PreferNoHinting);
          it = fonts.emplace(key, Font{font, QFontMetricsF(font, &writer)}).first;
        }
        p.setFont(it->second.font);
        const QString text = QString::fromStdString(t->text);
        double x = t->x;
        if (t->align != TextAlign::Left) {
          const double w = it->second.metrics.horizontalAdvance(text);
          x -= t->align == TextAlign::Right ? w : w / 2;
        }
        p.drawText(QPointF(x, t->y), text);
      } else if (const auto* l = std::get_if<PageLine>(&item)) {
        p.setPen(QPen(Qt::black, l->width, Qt::SolidLine, Qt::FlatCap));
        p.drawLine(QPointF(l->x1, l->y1), QPointF(l->x2, l->y2));
      }
    }
  }
  return p.end() && file.error() == QFileDevice::NoError;
}

double seconds(std::chrono::steady_clock::time_point since) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

double fileMb(const std::string& path) {
  std::error_code ec;
  auto size = std::filesystem::file_size(path, ec);
  return ec ? 0.0 : double(size) / 1e6;
}

std::string head(const std::string& path, std::size_t n) {
  std::ifstream in(path, std::ios::binary);
  std::string bytes(n, '\0');
  in.read(bytes.data(), static_cast<std::streamsize>(n));
  bytes.resize(static_cast<std::size_t>(in.gcount()));
  return bytes;
}

std::string tail(const std::string& path, std::size_t n) {
  std::ifstream in(path, std::ios::binary | std::ios::ate);
  const auto size = static_cast<std::size_t>(in.tellg());
  in.seekg(static_cast<std::streamoff>(size > n ? size - n : 0));
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// The report's page files and the outputs, each named as the benchmark names them.
struct Bench {
  int pageCount, lines;
  PageFolder pages, out;
  std::vector<std::string> files;
  PdfSettings pdf, pdfSecret;
  OfficeSettings office, officeSecret;
  PrintJob job;
  std::string why;

  Bench(int pageCount, int lines) : pageCount(pageCount), lines(lines) {
    for (int n = 1; n <= pageCount; ++n) {
      files.push_back(pages.addPage(pageToSvg(benchPage(n, lines)), why));
      if (files.back().empty()) break;
    }
    pdf.title = "Amortisation Schedule";
    pdf.creator = "Trev";
    pdf.producer = pdf.subject = "AmortReport";
    pdf.overwrite = true;
    pdfSecret = pdf;
    pdfSecret.userPassword = "bench";
    pdfSecret.permissions = MapPdfPermissions("Korimba", 2);
    office.reportName = "AmortReport";
    office.overwrite = true;
    officeSecret = office;
    officeSecret.openPassword = "bench";
    job.jobTitle = pdf.title;
    job.outputFile = out.path() + "/printed.pdf";
  }
  bool pagesWritten() const { return int(files.size()) == pageCount && !files.back().empty(); }
  std::string path(const std::string& name) const { return out.path() + "/" + name; }

  // Runs one output by its name; its file, or empty when it failed (why says why).
  std::string run(const std::string& name) {
    ExportResult r = ExportResult::failure("no such output: " + name);
    if (name == "pdf") r = exportPdf(files, path("report.pdf"), pdf);
    if (name == "pdf-password") r = exportPdf(files, path("secret.pdf"), pdfSecret);
    if (name == "alone") {
      r = directPdf(pageCount, lines, path("direct.pdf")) ? ExportResult::success(path("direct.pdf"))
                                                          : ExportResult::failure("QPdfWriter failed");
    }
    if (name == "print") r = printPages(files, job).status;
    if (name == "xlsx") r = exportXlsx(files, path("report.xlsx"), office);
    if (name == "docx") r = exportDocx(files, path("report.docx"), office);
    if (name == "xlsx-password") r = exportXlsx(files, path("secret.xlsx"), officeSecret);
    if (name == "docx-password") r = exportDocx(files, path("secret.docx"), officeSecret);
    why = r.error;
    return r.ok ? r.path : std::string();
  }
};

// Why an output's file is not what it should be, or "". A PDF of the report is within a factor
// of two of the reference's size; office files are zip packages, or compound files encrypted.
std::string checkFile(const std::string& output, const std::string& file, double referenceMb, int pageCount) {
  const double mb = fileMb(file);
  if (output.rfind("pdf", 0) == 0 || output == "print" || output == "alone") {
    if (head(file, 5) != "%PDF-") return "not a PDF";
    if (tail(file, 32).find("%%EOF") == std::string::npos) return "a PDF without its end";
    if (referenceMb > 0 && (mb < referenceMb / 2 || mb > referenceMb * 2)) return "a PDF far from the reference's size";
    return {};
  }
  const bool encrypted = output.find("password") != std::string::npos;
  if (encrypted ? head(file, 4) != "\xD0\xCF\x11\xE0" : head(file, 4) != std::string("PK\x03\x04", 4))
    return encrypted ? "not an encrypted office file" : "not a zip package";
  if (mb * 1e6 < pageCount * 500.0) return "too small for its pages";  // 50 lines of text a page
  return {};
}

// One output in this process: its time, and its peak resident memory against the peak before it.
int runOne(const std::string& output, int pageCount, int lines) {
  Bench b(pageCount, lines);
  if (!b.pagesWritten()) {
    std::printf("pages FAILED: %s\n", b.why.c_str());
    return 1;
  }
  const double before = bench::peakResidentMb();
  auto start = std::chrono::steady_clock::now();
  std::string file = b.run(output);
  const double s = seconds(start);
  const double peak = bench::peakResidentMb();
  if (file.empty()) {
    std::printf("%s FAILED: %s\n", output.c_str(), b.why.c_str());
    return 1;
  }
  if (std::string bad = checkFile(output, file, 0, pageCount); !bad.empty()) {
    std::printf("%s FAILED: %s\n", output.c_str(), bad.c_str());
    return 1;
  }
  std::printf("figures: %.3f %.1f %.1f %.2f\n", s, peak, before, fileMb(file));
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  QGuiApplication app(argc, argv);
  if (argc == 5 && std::strcmp(argv[1], "--one") == 0) return runOne(argv[2], std::atoi(argv[3]), std::atoi(argv[4]));
  int pageCount = argc > 1 ? std::atoi(argv[1]) : 1000;
  int lines = argc > 2 ? std::atoi(argv[2]) : 50;
  bool ok = true;

  auto t = std::chrono::steady_clock::now();
  Bench b(pageCount, lines);
  double pagesTime = seconds(t);
  std::printf("report: %d pages of %d lines\n", pageCount, lines);
  if (!b.pagesWritten()) {
    std::printf("pages FAILED: %s\n", b.why.c_str());
    return 1;
  }
  std::printf("%-22s %8.3f s\n", "pages (SVG)", pagesTime);

  // Best of three for each output; the PDF and its reference in turn, so load falls on both.
  const std::vector<std::string> outputs = {"pdf",  "alone", "pdf-password",  "print",
                                            "xlsx", "docx",  "xlsx-password", "docx-password"};
  std::map<std::string, double> best;
  std::map<std::string, std::string> files;
  std::vector<double> pairs;  // each round's PDF / alone
  for (int round = 0; round < 3; ++round) {
    std::map<std::string, double> times;
    for (const std::string& o : outputs) {
      auto start = std::chrono::steady_clock::now();
      std::string file = b.run(o);
      double s = seconds(start);
      times[o] = s;
      if (file.empty()) {
        std::printf("%s FAILED: %s\n", o.c_str(), b.why.c_str());
        ok = false;
        continue;
      }
      files[o] = file;
      best[o] = round == 0 ? s : std::min(best[o], s);
    }
    if (times["alone"] > 0) pairs.push_back(times["pdf"] / times["alone"]);
  }
  const double referenceMb = files.count("alone") ? fileMb(files["alone"]) : 0;
  for (const std::string& o : outputs) {
    if (!files.count(o)) continue;
    std::string bad = checkFile(o, files[o], o == "alone" ? 0 : referenceMb, pageCount);
    ok &= bad.empty();
    std::printf("%-22s %8.3f s  %7.2f MB%s%s\n", o.c_str(), best[o], fileMb(files[o]),
                bad.empty() ? "" : "  BAD: ", bad.c_str());
  }
  std::sort(pairs.begin(), pairs.end());
  const double ratio = best["alone"] > 0 ? best["pdf"] / best["alone"] : 0.0;
  double slowest = pagesTime;
  for (const std::string& o : outputs)
    if (o != "alone") slowest = std::max(slowest, best[o]);
  const bool pdfMet = ratio > 0 && ratio <= 1.5, timeMet = slowest < 5.0;
  std::printf("PDF / QPdfWriter alone: best %.2f; rounds %.2f-%.2f, median %.2f (goal: best at most 1.5) %s\n", ratio,
              pairs.empty() ? 0 : pairs.front(), pairs.empty() ? 0 : pairs.back(),
              pairs.empty() ? 0 : pairs[pairs.size() / 2], pdfMet ? "met" : "MISSED");
  std::printf("slowest output %.2f s (goal: each under 5 s) %s\n", slowest, timeMet ? "met" : "MISSED");

  // The scaling, each output and size in a process of its own so that its peak is its own.
  bool flatMet = true;
  if (argc <= 1) {
    const int sizes[] = {1000, 5000, 10000};
    const std::vector<std::string> scaled = {"pdf", "alone", "pdf-password", "print", "xlsx", "docx"};
    std::map<std::string, std::map<int, double>> secs, peak;
    std::printf("\nscaling (%d lines a page; each output in its own process): seconds, peak resident MB\n", lines);
    for (int n : sizes)
      for (const std::string& o : scaled) {
        auto f = bench::runChild("--one " + o + " " + std::to_string(n) + " " + std::to_string(lines));
        double s = 0, p = 0, before = 0, mb = 0;
        if (!f || std::sscanf(f->c_str(), "%lf %lf %lf %lf", &s, &p, &before, &mb) != 4) {
          std::printf("%s at %d pages FAILED\n", o.c_str(), n);
          ok = false;
          continue;
        }
        secs[o][n] = s;
        peak[o][n] = p;
      }
    std::printf("%-8s", "pages");
    for (const std::string& o : scaled) std::printf(" %18s", o.c_str());
    std::printf(" %10s\n", "pdf/alone");
    for (int n : sizes) {
      std::printf("%-8d", n);
      for (const std::string& o : scaled) std::printf("  %6.2f s %5.1f MB", secs[o][n], peak[o][n]);
      std::printf(" %10.2f\n", secs["alone"][n] > 0 ? secs["pdf"][n] / secs["alone"][n] : 0.0);
    }
    // Growth of the peak from 1,000 to 10,000 pages, per page: what a long report costs held.
    for (const std::string& o : scaled) {
      const double kbPerPage = (peak[o][10000] - peak[o][1000]) * 1024.0 / 9000.0;
      // The encrypted PDF is printed, not judged: its encryption (qpdf) holds every object of the file.
      const bool judged = o != "alone" && o != "pdf-password";
      const bool met = kbPerPage < 2.0;
      if (judged) flatMet &= met;
      std::printf("%-12s peak grows %.2f KB a page from 1,000 to 10,000 pages%s\n", o.c_str(), kbPerPage,
                  o == "alone" ? " (the reference)"
                  : !judged    ? " (not judged: the encryption holds the file's objects)"
                  : met        ? " (goal: under 2) met"
                               : " (goal: under 2) MISSED");
    }
  }
  if (!ok) std::printf("an output FAILED\n");
  return ok && pdfMet && timeMet && flatMet ? 0 : 1;
}
