/*
 * Paints a laid-out PrintJob onto a paged device and writes whole jobs to PDF files. PaintPrintJob
 * opens a painter and wraps it in a PainterSurface. The job lays itself out for that surface, then
 * the wanted pages are painted in order. The PDF path paints an A4 full-page writer at
 * kPdfDotsPerInch into a QSaveFile. The file is committed only when pages were drawn; otherwise
 * the earlier file is left as it was.
 */
#include "output/pdf_export.h"

#include "common/diagnostics.h"
#include "common/save_file_commit.h"
#include "output/painter_surface.h"
#include "output/quote_pages.h"

#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>

namespace pixtally {

int PaintPrintJob(PrintJob &job, QPagedPaintDevice &device, const std::function<bool(int page)> &wanted)
{
    QPainter painter;
    // If the device refuses a painter, nothing is laid out and 0 pages are reported, as when no
    // page is wanted.
    if (!painter.begin(&device)) {
        qCDebug(lcPrinting) << "print job not drawn: the page device could not be painted on";
        return 0;
    }
    PainterSurface surface(&painter, PageMetricsOf(device));
    const int pages = job.beginPrinting(surface);
    int painted = 0;
    for (int page = 1; page <= pages; ++page) {
        if (wanted && !wanted(page))
            continue;
        // A page break goes only between painted pages. Skipped pages leave no blank sheets, and
        // the first painted page uses the sheet the device starts with.
        if (painted > 0)
            device.newPage();
        job.printPage(surface, page);
        ++painted;
    }
    painter.end();
    qCDebug(lcPrinting) << "print job drawn:" << painted << "of" << pages << "pages";
    return painted;
}

namespace {

PdfExportResult WritePrintJobPdf(PrintJob &job, const QString &path)
{
    PdfExportResult result;
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        result.error = file.errorString();
        return result;
    }
    {
        // The writer lives only in this block, so it is gone before the file is cancelled or
        // committed.
        QPdfWriter writer(&file);
        writer.setResolution(kPdfDotsPerInch);
        writer.setCreator(QStringLiteral("Pixtally"));
        QPageLayout layout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF());
        layout.setMode(QPageLayout::FullPageMode);
        writer.setPageLayout(layout);
        result.pages = PaintPrintJob(job, writer);
    }
    if (result.pages == 0) {
        file.cancelWriting();
        result.error = QStringLiteral("the PDF could not be drawn");
        return result;
    }
    // A failed commit reports no pages, so callers see a page count only for a file that was
    // written.
    if (const std::optional<QString> reason = CommitSaveFile(file)) {
        result.error = *reason;
        result.pages = 0;
        return result;
    }
    result.ok = true;
    result.notice = job.layoutNotice();
    return result;
}

} // namespace

PdfExportResult ExportPrintJobPdf(PrintJob &job, const QString &path)
{
    PdfExportResult result = WritePrintJobPdf(job, path);
    if (result.ok)
        qCDebug(lcPrinting) << "PDF written:" << path << result.pages << "pages";
    else
        qCDebug(lcPrinting) << "PDF not written:" << path << result.error;
    return result;
}

PdfExportResult ExportQuotePdf(const Quote &quote, const QString &path)
{
    PrintJob job = BuildPrintJob(quote);
    return ExportPrintJobPdf(job, path);
}

} // namespace pixtally
