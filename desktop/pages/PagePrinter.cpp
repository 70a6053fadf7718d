#include "desktop/pages/PagePrinter.h"

#include "desktop/pages/PagePainter.h"
#include "runtime/report/PageSvg.h"

#include <algorithm>
#include <cstdio>
#include <optional>

#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>

namespace trev {

namespace {

// The page's paper, upright, turned as the job says.
QPageLayout layoutFor(const Page& page, Orientation orientation) {
  double w = std::min(page.width, page.height) / 1000.0;
  double h = std::max(page.width, page.height) / 1000.0;
  return QPageLayout(QPageSize(QSizeF(w, h), QPageSize::Inch, QString(), QPageSize::ExactMatch),
                     orientation == Orientation::Landscape ? QPageLayout::Landscape : QPageLayout::Portrait,
                     QMarginsF());
}

// The page scaled to fit the paper, centred, never stretched.
QRectF fitted(const Page& page, const QRectF& paper) {
  double scale = std::min(paper.width() / page.width, paper.height() / page.height);
  QSizeF size(page.width * scale, page.height * scale);
  return QRectF(paper.center() - QPointF(size.width() / 2, size.height() / 2), size);
}

}  // namespace

PrintResult printPages(const std::vector<std::string>& pageFiles, const PrintJob& job,
                       const std::function<std::string()>& jobFile) {
  PrintResult result;
  if (pageFiles.empty()) {
    result.status = ExportResult::failure("No page is selected");
    return result;
  }
  // The first page sets the paper; the pages are read, drawn and dropped in turn, one held at a time.
  std::optional<Page> first = readPageSvg(pageFiles.front());
  if (!first) {
    result.status = ExportResult::failure("Cannot read the page file " + pageFiles.front());
    return result;
  }
  const bool toJobFiles = job.outputFile.empty() && jobFile;
  if (!toJobFiles && !job.printer.empty() && job.outputFile.empty() &&
      QPrinterInfo::printerInfo(QString::fromStdString(job.printer)).isNull()) {
    result.status = ExportResult::failure("No printer named " + job.printer);
    return result;
  }
  if (!toJobFiles && job.printer.empty() && job.outputFile.empty() && QPrinterInfo::defaultPrinter().isNull()) {
    result.status = ExportResult::failure("No printer is set up");
    return result;
  }

  const long copies = effectiveCopies(job.copies);
  // A file takes every copy as one job: copies printed one after another into the same name
  // would each overwrite the one before. A printer (or the driver's job files) gets a job a copy.
  const bool oneFile = !job.outputFile.empty();
  const long jobs = oneFile ? 1 : copies;
  const long copiesPerJob = oneFile ? copies : 1;
  for (long n = 0; n < jobs; ++n) {
    QPrinter printer(QPrinter::HighResolution);
    const std::string outputFile = toJobFiles ? jobFile() : job.outputFile;
    if (!outputFile.empty()) {
      printer.setOutputFormat(QPrinter::PdfFormat);
      printer.setOutputFileName(QString::fromStdString(outputFile));
    } else if (!job.printer.empty()) {
      printer.setPrinterName(QString::fromStdString(job.printer));
    }
    printer.setDocName(QString::fromStdString(job.jobTitle));
    printer.setCopyCount(1);
    printer.setFullPage(true);
    printer.setPageLayout(layoutFor(*first, job.orientation));

    QPainter painter;
    if (!painter.begin(&printer)) {
      result.status = ExportResult::failure("The printer could not start the job");
      return result;
    }
    PageDrawer drawer;
    bool started = false;
    std::string error;
    bool read = true;
    for (long copy = 0; read && copy < copiesPerJob; ++copy) {
      read = readPagesInTurn(
          pageFiles,
          [&](const Page& page) {
            if (started) {
              // A page of another size or orientation changes the paper before it starts.
              QPageLayout layout = layoutFor(page, job.orientation);
              if (!layout.isEquivalentTo(printer.pageLayout())) printer.setPageLayout(layout);
              printer.newPage();
            }
            started = true;
            drawer.draw(painter, page, fitted(page, printer.paperRect(QPrinter::DevicePixel)));
            return true;
          },
          error);
    }
    if (!read) {
      // A page missing halfway: no part of the job goes out, and no half file stays.
      printer.abort();
      painter.end();
      if (!outputFile.empty()) std::remove(outputFile.c_str());
      result.status = ExportResult::failure(error);
      return result;
    }
    if (!painter.end()) {
      result.status = ExportResult::failure("The printer could not finish the job");
      return result;
    }
    ++result.jobs;
  }
  result.pagesPerJob = static_cast<int>(pageFiles.size() * copiesPerJob);
  result.status = ExportResult::success(job.outputFile.empty() ? job.printer : job.outputFile);
  return result;
}

}  // namespace trev
