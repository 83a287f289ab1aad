/*
 * Implements the scan command. It parses the shared scan options plus format, output, customer and
 * note, and checks that the format and the output file fit together. It then scans one folder into
 * a ResultTable, wraps the table in a Quote and writes it either through WriteTableOutput or as a
 * PDF. The low-resolution count and the unmeasured files are reported on standard error after the
 * output.
 */
#include "cli/scan_command.h"

#include "cli/command_line.h"
#include "cli/pdf_output.h"
#include "cli/scan_options.h"
#include "cli/table_output.h"
#include "common/file_names.h"

#include <QCommandLineParser>

#include <cstdio>

namespace pixtally::cli {

namespace {

int RunScan(const QByteArrayList &rawArguments)
{
    CommandLine line(kScanCommand);
    QCommandLineParser &parser = line.parser;
    const ScanOptions scanOptions;
    scanOptions.addTo(parser);
    // Because "tsv" is the default, a bare folder argument passes the format checks without
    // --output.
    const QCommandLineOption format(QStringLiteral("format"), QString(), QStringLiteral("format"),
                                    QStringLiteral("tsv"));
    const QCommandLineOption output(QStringLiteral("output"), QString(), QStringLiteral("file"));
    const QCommandLineOption customer(QStringLiteral("customer"), QString(), QStringLiteral("name"));
    const QCommandLineOption note(QStringLiteral("note"), QString(), QStringLiteral("text"));
    parser.addOptions({format, output, customer, note});

    if (const std::optional<int> done = line.parse(rawArguments))
        return *done;
    if (parser.positionalArguments().size() != 1 || parser.positionalArguments().first().isEmpty())
        return line.fail(QStringLiteral("give exactly one folder"));
    const QString outputFormat = parser.value(format);
    // The format is checked before scanning, so a misspelt format costs no scan; the match is
    // case-sensitive.
    if (!QStringList{QStringLiteral("tsv"), QStringLiteral("txt"), QStringLiteral("vlf"),
                     QStringLiteral("xlsx"), QStringLiteral("pdf")}
             .contains(outputFormat))
        return line.fail(QStringLiteral("unknown format: %1").arg(outputFormat));
    const bool pdf = outputFormat == QLatin1String("pdf");
    // vlf, xlsx and pdf need a file, txt may go with or without one, and tsv must have none.
    const bool needsOutput =
        pdf || outputFormat == QLatin1String("vlf") || outputFormat == QLatin1String("xlsx");
    if (needsOutput && !parser.isSet(output))
        return line.fail(QStringLiteral("--format %1 needs --output FILE").arg(outputFormat));
    if (outputFormat == QLatin1String("tsv") && parser.isSet(output))
        return line.fail(QStringLiteral("--output is for txt, vlf, xlsx and pdf"));
    // customerText is the option's value, empty when the option is absent. apply is given
    // line.given(customer) instead, whose optional decides whether a stored price is looked up.
    const QString customerText = parser.value(customer);
    Settings settings;
    QString unitPrice;
    if (const std::optional<QString> wrong =
            scanOptions.apply(parser, line.given(customer), settings, unitPrice))
        return line.fail(*wrong);

    ResultTable table(settings);
    table.applyUnitHeadings();
    const QList<UnmeasuredFile> unmeasured = ScanFolderIntoTable(
        parser.positionalArguments().first(), scanOptions.recursive(parser), unitPrice, settings, table);

    // Printed as the time the pictures were scanned: the scan's end.
    const QDateTime scanned = table.rowCount() > 0 ? QDateTime::currentDateTime() : QDateTime();
    // scanned is an invalid QDateTime when no row was produced, so an empty table carries no scan
    // time.
    const Quote quote =
        QuoteOfTable(table, settings.columnWidths,
                     JobFields{unitPrice, customerText, parser.value(note), scanned}, settings);
    int status = 0;
    // The table writer is skipped for pdf; for every other format its status decides whether the
    // later steps run.
    if (!pdf)
        status = WriteTableOutput("scan", outputFormat, parser.value(output), quote);
    // The low-resolution count is printed only after a successful write, so it follows the output.
    if (status == 0)
        ReportLowResolutionRows(table, settings);
    if (status == 0 && pdf)
        status = WritePdfOutput("scan", quote, parser.value(output));
    // Unmeasured files are listed whatever the status, even after a failed write.
    ReportUnmeasuredFiles("scan", unmeasured);
    // The status comes only from the writer used; the two reports on standard error never change
    // it.
    return status;
}

} // namespace

const CliCommand kScanCommand{
    "scan",
    "scan [options] FOLDER",
    "Scans FOLDER as the scan page does and prints the result table as\n"
    "tab-separated UTF-8: a line with the fifteen headings, one line per row,\n"
    "then \"\xE5\x90\x88\xE8\xAE\xA1\" (\"Total\" in English), the file count, the total area\n"
    "and the total amount. Headings and words follow --language (see --help).\n"
    "A tab or line break inside a cell is written as a space. Other formats\n"
    "write exactly the bytes the window writes for the same table: txt (the\n"
    "text export; standard output without --output), vlf (a list file) and\n"
    "xlsx (a workbook); they leave out the columns Config.dat hides. Settings come\n"
    "from Config.dat in the data folder ($PIXTALLY_HOME, else ~/.config/pixtally);\n"
    "these options override them for this run only:\n" PIXTALLY_SCAN_OPTIONS_HELP
    "  --format tsv|txt|vlf|xlsx|pdf  output format (tsv is the default); pdf\n"
    "                           writes the printed quote on A4\n"
    "  --output FILE            where txt, vlf, xlsx and pdf go (needed but for\n"
    "                           tsv and txt)\n"
    "  --customer NAME          the customer of the quote: heads the text export\n"
    "                           and the printed quote; without --price a\n"
    "                           customer of CustomInfo.dat brings their price\n"
    "  --note TEXT              note printed under the totals\n"
    "Files whose extension says image (jpg, png, tif, heic, ...) but that\n"
    "could not be measured are listed on standard error after the output,\n"
    "one path a line. A progress bar is drawn on standard error when it is a\n"
    "terminal.",
    &RunScan,
};

} // namespace pixtally::cli
