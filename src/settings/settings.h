#pragma once

#include "settings/length_unit.h"
#include "settings/ui_language.h"

#include <QByteArray>
#include <QString>

#include <array>

namespace pixtally {

// The result list has fifteen columns, addressed by number everywhere (see
// results/result_columns.h). Their widths are kept in Config.dat.
inline constexpr int kResultColumnCount = 15;

// Pixel widths of the result columns by column number; 0 hides a column.
using ColumnWidths = std::array<int, kResultColumnCount>;

// The widths a fresh installation starts with: 50 for the row number, 200
// for the folder and file names, 0 (hidden) for the two centimetre columns,
// 90 for the rest.
ColumnWidths DefaultColumnWidths();

// Where the main window was when it last closed: its place, size and
// maximized state (as QWidget::saveGeometry gives them) and the split between
// the pages and the list (as QSplitter::saveState gives it). Empty until the
// window first closed.
struct WindowPlacement
{
    QByteArray geometry;
    QByteArray split;
};

// The program's settings as kept in Config.dat. Each member's initial value
// is the default a missing key yields.
struct Settings
{
    // The 合并 menu: fold rows of the same printed size after every batch,
    // or only rows of the same folder. At most one is on.
    bool mergeSameSize = false;
    bool mergeWithinFolder = false;

    // The file manager offers "scan this folder" (the settings dialog's box).
    bool fileManagerEntry = false;

    // Rows whose resolution is below the threshold (pixels per inch) are
    // painted in the alert colour.
    bool markLowResolution = false;
    int lowResolutionThreshold = 254;

    // As loaded; while the window is open its list holds the live widths.
    ColumnWidths columnWidths = DefaultColumnWidths();

    WindowPlacement windowPlacement;

    // The thumbnail page shows pictures (else a list of names).
    bool showThumbnails = true;

    // Printing: the scan and print times under the table, the title, the
    // footer (stored form: line breaks as "[回车]") and the row height.
    bool printTimes = true;
    QString printTitle;
    QString printFooter;
    int printRowHeight = 55;

    LengthUnit lengthUnit = LengthUnit::Centimetre;
    int amountDecimals = 2;
    int areaDecimals = 4;

    // The language of the window from the next start.
    LanguageChoice language = LanguageChoice::FollowSystem;
};

} // namespace pixtally
