#include "desktop/pages/PdfExport.h"

#include "desktop/pages/PagePainter.h"
#include "desktop/pages/PdfInfoUpdate.h"
#include "kits/office/PdfSecurity.h"
#include "runtime/report/OutputFile.h"
#include "runtime/report/PageFolder.h"
#include "runtime/report/PageSvg.h"

#include <QFile>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

#include <algorithm>
#include <optional>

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
  Page first;
  OutputFile out;
  if (std::string why = beginExport(pageFiles, target, settings.overwrite, first, out); !why.empty())
    return ExportResult::failure(why);

  // Each page is read, drawn and dropped in turn, the PDF going to a file as it grows: a long
  // report costs its pages' time, not their memory. A plain PDF is drawn into the output's own
  // file and its information appended; one to encrypt is drawn in a private folder, and the
  // encryption reads it from there.
  const bool encrypt = !settings.userPassword.empty();
  std::optional<PageFolder> work;
  if (encrypt) work.emplace();
  const std::string drawn = encrypt ? work->path() + "/plain.pdf" : out.tempPath();
  {
    QFile file(QString::fromStdString(drawn));
    if (!file.open(QIODevice::WriteOnly)) return ExportResult::failure("Cannot write " + drawn);
    QPdfWriter writer(&file);
    writer.setResolution(1000);  // one device unit per mil
    writer.setPageLayout(layoutFor(first));
    QPainter painter;
    if (!painter.begin(&writer)) return ExportResult::failure("Cannot start the PDF");
    PageDrawer drawer;
    bool started = false;
    std::string error;
    const bool read = readPagesInTurn(
        pageFiles,
        [&](const Page& page) {
          if (started) {
            QPageLayout layout = layoutFor(page);
            if (!layout.isEquivalentTo(writer.pageLayout())) writer.setPageLayout(layout);
            writer.newPage();
          }
          started = true;
          drawer.draw(painter, page, QRectF(0, 0, page.width, page.height));
          return true;
        },
        error);
    painter.end();
    file.close();
    if (!read) return ExportResult::failure(error);
    if (file.error() != QFileDevice::NoError)
      return ExportResult::failure("Cannot write " + drawn + ": " + file.errorString().toStdString());
  }
  PdfInfo info{settings.title, settings.creator, settings.producer, settings.subject};
  const std::string why = encrypt ? finishPdf(drawn, info, settings.userPassword, settings.permissions, out.tempPath())
                                  : appendPdfInfo(drawn, info);
  if (!why.empty()) return ExportResult::failure(why);
  return out.commit();
}

}  // namespace trev
