/*
 * Builds result rows and column widths for table tests. RowWith fills chosen cells by column
 * index, and ScannedRows returns two fixed rows of text cells. The width helpers start either from
 * the program's defaults or from all zeros. AppendImageRow builds its row with MakeImageRow, as a
 * scan does.
 */
#include "support/result_rows.h"

#include "results/row_arithmetic.h"

#include <vector>

namespace pixtally::test {

ResultRow RowWith(std::initializer_list<std::pair<int, QString>> cells)
{
    ResultRow row;
    // When a column appears twice, the later text overwrites the earlier.
    for (const auto &[column, text] : cells)
        row[column] = text;
    return row;
}

QList<ResultRow> ScannedRows(const QString &secondFileName)
{
    return {RowWith({{0, "1"},
                     {1, "婚纱照"},
                     {2, "IMG_0001.JPG"},
                     {3, "10.16"},
                     {4, "15.24"},
                     {5, "1"},
                     {6, "1200×1800"},
                     {7, "300"},
                     {8, "24"},
                     {9, "0.0155"},
                     {10, "50.00"},
                     {11, "/home/店/婚纱照"},
                     {12, "0.77"},
                     {13, "10.16"},
                     {14, "15.24"}}),
            RowWith({{0, "2"},
                     {1, "婚纱照"},
                     {2, secondFileName},
                     {3, "20.32"},
                     {4, "25.40"},
                     {5, "3"},
                     {6, "2400×3000"},
                     {7, "300"},
                     {8, "32"},
                     {9, "0.1548"},
                     {10, "50.00"},
                     {11, "/home/店/婚纱照"},
                     {12, "7.74"},
                     {13, "20.32"},
                     {14, "25.40"}})};
}

ColumnWidths WidthsHiding(std::initializer_list<int> hidden)
{
    ColumnWidths widths = DefaultColumnWidths();
    // A width of 0 hides a column.
    for (int column : hidden)
        widths[column] = 0;
    return widths;
}

ColumnWidths WidthsShowing(std::initializer_list<int> shown)
{
    // The widths are value-initialised to 0, so every column not listed stays hidden, and each
    // listed column gets 90.
    ColumnWidths widths{};
    for (int column : shown)
        widths[column] = 90;
    return widths;
}

int AppendImageRow(ResultTable &table, const ImageProperties &image, const QString &folderName,
                   const QString &fileName, const QString &folderPath, const QString &unitPrice,
                   const Settings &settings)
{
    std::vector<ResultRow> rows;
    // Row numbers start at 1, so on an empty table the row is numbered 1 and sits at position 0.
    rows.push_back(
        MakeImageRow(table.rowCount() + 1, image, folderName, fileName, folderPath, unitPrice, settings));
    table.appendRows(std::move(rows));
    // The appended row is the last one, so its position is rowCount() - 1.
    return table.rowCount() - 1;
}

} // namespace pixtally::test
