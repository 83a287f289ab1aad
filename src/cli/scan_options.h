#pragma once

#include "results/result_table.h"
#include "scan/scan_job.h"
#include "settings/settings.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QString>
#include <QStringList>

#include <optional>

namespace pixtally::cli {

// How --help describes the scan options, one option a line (a literal, so
// each command's description can take it in).
#define PIXTALLY_SCAN_OPTIONS_HELP                                                                           \
    "  -r, --recursive          include sub-folders\n"                                                       \
    "  --unit cm|m|inch         length unit of the width and height columns\n"                               \
    "  --price TEXT             unit price text (default 50.00)\n"                                           \
    "  --area-decimals N        decimals of the area (0-6)\n"                                                \
    "  --amount-decimals N      decimals of the amount (0-2)\n"                                              \
    "  --merge off|size|folder  fold rows of equal printed size\n"                                           \
    "  --alert-below PPI        mark rows whose resolution is below PPI and\n"                               \
    "                           report how many there are on standard error\n"

// The options that say how a folder is scanned and priced: `scan` takes
// them, and `print` when it is given a folder.
class ScanOptions
{
public:
    ScanOptions();
    void addTo(QCommandLineParser &parser) const;

    // Config.dat's settings with the options over them, and the unit price:
    // --price, else the stored price of `customer` when one is named, else
    // the starting price. The message for a value the options cannot take.
    std::optional<QString> apply(const QCommandLineParser &parser, const std::optional<QString> &customer,
                                 Settings &settings, QString &unitPrice) const;
    bool recursive(const QCommandLineParser &parser) const { return parser.isSet(recursive_); }

private:
    QCommandLineOption recursive_;
    QCommandLineOption unit_;
    QCommandLineOption price_;
    QCommandLineOption areaDecimals_;
    QCommandLineOption amountDecimals_;
    QCommandLineOption merge_;
    QCommandLineOption alertBelow_;
};

// Scans `folder` as the scan page does into `table`, rows priced with
// `unitPrice` and sized and merged by `settings`, with a progress bar on standard error when it is a
// terminal. Returns the files whose names say image or designer's file but that could not be
// measured.
QList<UnmeasuredFile> ScanFolderIntoTable(const QString &folder, bool recursive, const QString &unitPrice,
                                          const Settings &settings, ResultTable &table);

// On standard error, when the settings mark rows of low resolution: how
// many rows are below the threshold.
void ReportLowResolutionRows(const ResultTable &table, const Settings &settings);

// On standard error, after the output: the files that could not be
// measured, one path a line with a tab and the reason when it is known
// (password, damaged, no pages, cannot be opened, timed out), a line break
// inside a name written as a space, so the operator sees what the quote
// leaves out.
void ReportUnmeasuredFiles(const char *command, const QList<UnmeasuredFile> &files);

} // namespace pixtally::cli
