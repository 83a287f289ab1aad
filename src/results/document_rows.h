#pragma once

#include "measure/document_pages.h"
#include "results/result_columns.h"
#include "settings/settings.h"

#include <QString>

#include <vector>

namespace pixtally {

// The rows of one designer's file: its pages of one printed size (width and
// height texts equal in the current unit, directly or crosswise, as merging
// compares them) make one row, in the order of each size's first page. The
// row has the file's name, the size of that first page, the number of such
// pages as its quantity, and the area and amount that merging as many
// single-page rows would give. Numbered from `firstNumber` on.
std::vector<ResultRow> MakeDocumentRows(int firstNumber, const std::vector<DocumentPage> &pages,
                                        const QString &folderName, const QString &fileName,
                                        const QString &folderPath, const QString &unitPrice,
                                        const Settings &settings);

} // namespace pixtally
