#pragma once

#include "acquire/scan_job.h"

namespace pixtally {

class ResultTable;

// Appends one row per scanned image, numbered after the rows already there
// and priced with `priceText`, in one step for the whole batch.
void AppendScannedImages(ResultTable &table, const QList<ScannedImage> &images, const QString &priceText);

} // namespace pixtally
