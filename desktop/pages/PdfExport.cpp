#include "desktop/pages/PdfExport.h"

#include "desktop/pages/PagePainter.h"
#include "kits/office/PdfSecurity.h"
#include "runtime/report/OutputFile.h"
#include "runtime/report/PageSvg.h"

#include <QBuffer>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

#include <algorithm>

namespace trev {
namespace {

QPageLayout layoutFor(const Page& page) {
  double w = std::min(page.width, page.height) / 1000.0;
  double h = std::max(page.width, page.height) / 1000.0;
  return QPageLayout(QPageSize(QSizeF(w, h), QPageSize::Inch, QString(), QPageSize::ExactMatch),
                     page.width > page.height ? QPageLayout::Landscape : QPageLayout::Portrait, QMarginsF());
}

}  // namespace

ExportResult exportPdf(const std::vector<std::string>& pageFiles, const std::string& target,
                       const PdfSettings& settings) {
  std::vector<Page> pages;
  OutputFile out;
  if (std::string why = beginExport(pageFiles, target, settings.overwrite, pages, out); !why.empty())
    return ExportResult::failure(why);

  QByteArray bytes;
  {
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    writer.setResolution(1000);  // one device unit per mil
    writer.setPageLayout(layoutFor(pages.front()));
    QPainter painter;
    if (!painter.begin(&writer)) return ExportResult::failure("Cannot start the PDF");
    for (size_t i = 0; i < pages.size(); ++i) {
      if (i > 0) {
        QPageLayout layout = layoutFor(pages[i]);
        if (!layout.isEquivalentTo(writer.pageLayout())) writer.setPageLayout(layout);
        writer.newPage();
      }
      drawPage(painter, pages[i], QRectF(0, 0, pages[i].width, pages[i].height));
    }
    painter.end();
  }
  PdfInfo info{settings.title, settings.creator, settings.producer, settings.subject};
  if (std::string why =
          finishPdf(bytes.toStdString(), info, settings.userPassword, settings.permissions, out.tempPath());
      !why.empty())
    return ExportResult::failure(why);
  return out.commit();
}

}  // namespace trev
