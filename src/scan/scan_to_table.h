#pragma once

#include "scan/scan_job.h"
#include "settings/settings.h"

namespace pixtally {

class FolderScan;
class ResultTable;

// Appends one row per scanned image (and per printed size of a designer's
// file's pages), numbered after the rows already there,
// priced with `priceText` and sized in the settings' unit and decimals, in
// one step for the whole batch.
void AppendScannedImages(ResultTable &table, const QList<ScannedImage> &images, const QString &priceText,
                         const Settings &settings);

// Lets a scan fill the table: its images become rows, and each batch ends
// with the merge-or-totals step of the settings. The settings are read at
// each batch and must outlive the scan. The window and the command-line tool
// wire their scans through this one function.
void ConnectScanToTable(FolderScan &scan, ResultTable &table, const Settings &settings);

} // namespace pixtally
