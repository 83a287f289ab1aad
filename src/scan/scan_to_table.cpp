/*
 * Turns batches of measured images into result-table rows and connects a scan's signals to the
 * table. AppendScannedImages builds all of a batch's rows first and then appends them in one call.
 * ConnectScanToTable feeds each imagesMeasured batch to it and runs FinishBatch on batchFinished.
 */
#include "scan/scan_to_table.h"

#include "results/document_rows.h"
#include "results/result_table.h"
#include "results/row_arithmetic.h"
#include "results/row_merging.h"
#include "scan/folder_scan.h"

namespace pixtally {

void AppendScannedImages(ResultTable &table, const QList<ScannedImage> &images, const QString &priceText,
                         const Settings &settings)
{
    std::vector<ResultRow> rows;
    rows.reserve(size_t(images.size()));
    const int before = table.rowCount();
    for (const ScannedImage &image : images) {
        // Numbers follow the table's rows and the rows built so far in this batch, including a
        // document's extra rows. With 10 rows present and a first file giving 3 rows, the next
        // file starts at 14.
        const int number = before + int(rows.size()) + 1;
        if (!image.isDocument()) {
            rows.push_back(MakeImageRow(number, image.properties, image.folderName, image.fileName,
                                        image.folderPath, priceText, settings));
            continue;
        }
        for (ResultRow &row : MakeDocumentRows(number, image.pages, image.folderName, image.fileName,
                                               image.folderPath, priceText, settings))
            rows.push_back(std::move(row));
    }
    table.appendRows(std::move(rows));
}

void ConnectScanToTable(FolderScan &scan, ResultTable &table, const Settings &settings)
{
    // The table is the context object, so the lambdas run on the table's thread; they hold the
    // table and settings by reference.
    QObject::connect(&scan, &FolderScan::imagesMeasured, &table,
                     [&table, &settings](const QList<ScannedImage> &images, const QString &priceText) {
                         AppendScannedImages(table, images, priceText, settings);
                     });
    QObject::connect(&scan, &FolderScan::batchFinished, &table,
                     [&table, &settings] { FinishBatch(table, settings); });
}

} // namespace pixtally
