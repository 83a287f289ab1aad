#pragma once

#include "output/print_surface.h"
#include "output/print_table.h"

#include <QList>
#include <QString>

namespace pixtally {

// What a table is fitted to: the room between the margins of one sheet and
// how its texts are set. Lengths in tenths of a millimetre.
struct TableFrame
{
    int left = 0;  // the left margin
    int width = 0; // from the left margin to the right one
    int paperWidth = 0;
    int headingRowHeight = 0;
    int cellInset = 0; // kept clear on each side of a cell's text
    PrintFont headingFont;
    PrintFont bodyFont;
};

// A heading as printed: on one line, or broken in two where the words allow,
// in a font no larger than the table's.
struct PrintedHeading
{
    QString firstLine;
    QString secondLine; // empty when on one line
    PrintFont font;
};

// How a table comes out on one sheet.
struct TableFit
{
    QList<int> columnWidths;
    int left = 0;
    int width = 0;
    // The font of the cells: the body font, or smaller when the figures
    // would not fit between the margins in it.
    PrintFont bodyFont;
    QList<PrintedHeading> headings;
    // Even in the smallest font the figures need more than the room between
    // the margins: the table runs into them, as far as the paper's edges.
    bool intoMargin = false;
};

// Fits the columns of `table` (whose first `tableRows` rows are ruled table
// rows, the rest free text) into `frame`.
//
// Every column is as wide as in the list, or all of them narrowed by one
// factor when the list is wider than the room, as long as each text fits.
// Where a figure would not fit, its column is widened to its widest figure
// (the totals included) plus the inset on both sides, and the other columns
// share what is left by that same one factor; a table narrower than the room
// widens instead when its other columns cannot give enough. A column of
// names gives up its room down to "…". When the figures alone need more
// than the room, the table's font shrinks in half points down to 5 points;
// below that the table runs into the margins.
//
// A heading wider than its column is set smaller, down to 6 points, then on
// two lines; a column of figures is at least as wide as its heading needs
// so, and only a name column's heading is ever shortened.
TableFit FitTable(const PrintTable &table, int tableRows, const TableFrame &frame, PrintSurface &surface);

} // namespace pixtally
