#pragma once

#include "scan/scan_job.h"

namespace pixtally {

class FolderScan;
class ResultTable;

// Appends one row per scanned image, numbered after the rows already there
// and priced with `priceText`, in one step for the whole batch.
void AppendScannedImages(ResultTable &table, const QList<ScannedImage> &images, const QString &priceText);

// Lets a scan fill the table: its images become rows, and each batch ends
// with the merge-or-totals step of the table's settings. The window and the
// command-line tool wire their scans through this one function.
void ConnectScanToTable(FolderScan &scan, ResultTable &table);

} // namespace pixtally
