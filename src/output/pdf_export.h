#pragma once

#include "output/print_job.h"
#include "output/quote.h"

#include <QString>

#include <functional>

class QPagedPaintDevice;

namespace pixtally {

// Lays `job` out for `device` (a printer or PDF writer in full-page mode) and
// paints its pages onto it, every page or those (counted from 1) that
// `wanted` accepts. Returns the number of pages painted; 0 when the device
// cannot be painted on or no page was wanted.
int PaintPrintJob(PrintJob &job, QPagedPaintDevice &device, const std::function<bool(int page)> &wanted = {});

// The resolution of PDF pages and of the preview when no printer is installed.
inline constexpr int kPdfDotsPerInch = 600;

struct PdfExportResult
{
    bool ok = false;
    int pages = 0;
    QString error;  // why the file was not written
    QString notice; // what the operator is told about the pages written (PrintJob::layoutNotice)
};

// Writes every page of `job` to a PDF file on A4 at kPdfDotsPerInch. The file
// is replaced only when every page was written.
PdfExportResult ExportPrintJobPdf(PrintJob &job, const QString &path);

// The quote's printed pages (see BuildPrintJob) written so.
PdfExportResult ExportQuotePdf(const Quote &quote, const QString &path);

} // namespace pixtally
