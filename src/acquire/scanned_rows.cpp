/*
 * Builds one result row per scanned image and appends the whole batch to the table in a single
 * call.
 */
#include "acquire/scanned_rows.h"

#include "measure/row_arithmetic.h"
#include "results/result_table.h"

namespace pixtally {

void AppendScannedImages(ResultTable &table, const QList<ScannedImage> &images, const QString &priceText)
{
    std::vector<ResultRow> rows;
    rows.reserve(size_t(images.size()));
    // Pre-incremented below, so with 3 rows already in the table the first image gets number 4.
    int number = table.rowCount();
    for (const ScannedImage &image : images)
        rows.push_back(MakeImageRow(++number, image.properties, image.folderName, image.fileName,
                                    image.folderPath, priceText, table.settings()));
    table.appendRows(std::move(rows));
}

} // namespace pixtally
