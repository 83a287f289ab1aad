#pragma once

#include "results/result_columns.h"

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

// Widths as a fresh window has them (the centimetre columns hidden), with
// the given columns hidden as well.
ColumnWidths WidthsHiding(std::initializer_list<int> hidden);

// Widths showing only the given columns.
ColumnWidths WidthsShowing(std::initializer_list<int> shown);

} // namespace pixtally::test
