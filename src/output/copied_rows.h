#pragma once

#include "results/result_table.h"

#include <QList>
#include <QString>

namespace pixtally {

// Rows of the list as the clipboard carries them to spreadsheets, chats and
// mail: the shown columns only, in list order, the headings first and then
// the rows given, every cell the text shown.
struct CopiedRows
{
    // Tab-separated, CR LF after every line, as spreadsheets paste cells. A
    // cell holding a tab, a line break or a leading quote is quoted, its
    // quotes doubled, so that it stays one cell.
    QString tabSeparated;
    // An HTML document holding one <table>, for rich-text programs; a
    // number's cell tells spreadsheets to keep its decimals.
    QString html;
};

// `rows` are positions in the table, ascending.
CopiedRows CopyRows(const ResultTable &table, const ColumnWidths &widths, const QList<int> &rows);

} // namespace pixtally
