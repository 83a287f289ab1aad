#pragma once

#include "measure/image_properties.h"
#include "results/result_columns.h"
#include "results/result_table.h"

#include <QList>
#include <QString>

#include <initializer_list>
#include <utility>

namespace pixtally::test {

// A row holding the given cells, every other cell empty.
ResultRow RowWith(std::initializer_list<std::pair<int, QString>> cells);

// Two priced rows as a scan leaves them, in a Chinese folder, the centimetre
// cells filled; the second row's file name is the caller's (a name that
// looks like a number, one outside GBK, …).
QList<ResultRow> ScannedRows(const QString &secondFileName);

// Appends the row of one measured image to the table, numbered after the rows
// already there and made by `settings`, as a scan makes it; returns its
// position. No totals are computed.
int AppendImageRow(ResultTable &table, const ImageProperties &image, const QString &folderName,
                   const QString &fileName, const QString &folderPath, const QString &unitPrice,
                   const Settings &settings);

// Widths as a fresh window has them (the centimetre columns hidden), with
// the given columns hidden as well.
ColumnWidths WidthsHiding(std::initializer_list<int> hidden);

// Widths showing only the given columns.
ColumnWidths WidthsShowing(std::initializer_list<int> shown);

} // namespace pixtally::test
