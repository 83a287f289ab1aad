#pragma once

#include "results/result_table.h"
#include "support/result_rows.h"

#include <QList>
#include <QStringList>

#include <initializer_list>
#include <utility>

namespace pixtally::test {

// Appends rows through the table's batch append.
void AppendRows(ResultTable &table, const QList<ResultRow> &rows);

// The texts of one column, top to bottom.
QStringList ColumnTexts(const ResultTable &table, int column);

// Positions whose background shows a colour, top to bottom.
QList<int> MarkedRows(const ResultTable &table);

} // namespace pixtally::test
