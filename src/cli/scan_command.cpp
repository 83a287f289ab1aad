#include "cli/scan_command.h"

#include "cli/console_prompter.h"
#include "cli/pdf_output.h"
#include "cli/table_output.h"
#include "common/file_names.h"
#include "pricing/customer_store.h"
#include "results/list_file.h"
#include "results/result_table.h"
#include "results/row_arithmetic.h"
#include "scan/folder_scan.h"
#include "scan/scanned_rows.h"
#include "settings/settings_store.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QEventLoop>

#include <cstdio>
#include <unistd.h>

namespace pixtally::cli {

namespace {

// A one-line progress bar on standard error, redrawn in place.
class ProgressBar
{
public:
    ProgressBar() : enabled_(::isatty(STDERR_FILENO) == 1) {}
    void show(const ScanProgress &progress, int rows)
    {
        if (!enabled_)
            return;
        const int total = qMax(progress.filesSeen, 1);
        const int filled = int(30.0 * progress.filesMeasured / total);
        const QByteArray bar = QByteArray(filled, '#') + QByteArray(30 - filled, '.');
        std::fprintf(stderr, "\r[%s] %d/%d files, %d rows", bar.constData(), progress.filesMeasured,
                     progress.filesSeen, rows);
        std::fflush(stderr);
        drawn_ = true;
    }
    void finish()
    {
        if (drawn_)
            std::fputs("\n", stderr);
    }

private:
    bool enabled_;
    bool drawn_ = false;
};

// The files whose names say image but that could not be measured, after
// the output: one path a line, a line break inside a name written as a
// space, so the operator sees what the quote leaves out.
void ReportUnmeasuredImages(const QStringList &paths)
{
    if (paths.isEmpty())
        return;
    std::fprintf(stderr, "pixtally-cli scan: image files that could not be measured (%d):\n",
                 int(paths.size()));
    for (QString path : paths) {
        path.replace(QLatin1Char('\r'), QLatin1Char(' '));
        path.replace(QLatin1Char('\n'), QLatin1Char(' '));
        const QByteArray line = path.toUtf8() + '\n';
        std::fwrite(line.constData(), 1, size_t(line.size()), stderr);
    }
}

bool ParseDecimals(const QString &text, int &value)
{
    bool ok = false;
    value = text.toInt(&ok);
    return ok;
}

int RunScan(const QByteArrayList &rawArguments)
{
    QStringList arguments;
    for (const QByteArray &argument : rawArguments)
        arguments << DecodeFileName(argument);

    QCommandLineParser parser;
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    const QCommandLineOption recursive({QStringLiteral("r"), QStringLiteral("recursive")}, QString());
    const QCommandLineOption unit(QStringLiteral("unit"), QString(), QStringLiteral("unit"));
    const QCommandLineOption price(QStringLiteral("price"), QString(), QStringLiteral("text"),
                                   kStartingUnitPrice);
    const QCommandLineOption areaDecimals(QStringLiteral("area-decimals"), QString(), QStringLiteral("n"));
    const QCommandLineOption amountDecimals(QStringLiteral("amount-decimals"), QString(),
                                            QStringLiteral("n"));
    const QCommandLineOption merge(QStringLiteral("merge"), QString(), QStringLiteral("mode"));
    const QCommandLineOption alertBelow(QStringLiteral("alert-below"), QString(), QStringLiteral("ppi"));
    const QCommandLineOption format(QStringLiteral("format"), QString(), QStringLiteral("format"),
                                    QStringLiteral("tsv"));
    const QCommandLineOption output(QStringLiteral("output"), QString(), QStringLiteral("file"));
    const QCommandLineOption customer(QStringLiteral("customer"), QString(), QStringLiteral("name"));
    const QCommandLineOption note(QStringLiteral("note"), QString(), QStringLiteral("text"));
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")}, QString());
    parser.addOptions({recursive, unit, price, areaDecimals, amountDecimals, merge, alertBelow, format,
                       output, customer, note, help});

    const auto fail = [](const QString &message) {
        std::fprintf(stderr, "pixtally-cli scan: %s\n\nUsage: pixtally-cli %s\n%s\n", qPrintable(message),
                     kScanCommand.synopsis, kScanCommand.description);
        return kUsageError;
    };

    if (!parser.parse(QStringList{QStringLiteral("scan")} + arguments))
        return fail(parser.errorText());
    if (parser.isSet(help)) {
        std::printf("Usage: pixtally-cli %s\n%s\n", kScanCommand.synopsis, kScanCommand.description);
        return 0;
    }
    if (parser.positionalArguments().size() != 1 || parser.positionalArguments().first().isEmpty())
        return fail(QStringLiteral("give exactly one folder"));
    const QString outputFormat = parser.value(format);
    if (!QStringList{QStringLiteral("tsv"), QStringLiteral("txt"), QStringLiteral("vlf"),
                     QStringLiteral("xlsx"), QStringLiteral("pdf")}
             .contains(outputFormat))
        return fail(QStringLiteral("unknown format: %1").arg(outputFormat));
    const bool pdf = outputFormat == QLatin1String("pdf");
    const bool needsOutput =
        pdf || outputFormat == QLatin1String("vlf") || outputFormat == QLatin1String("xlsx");
    if (needsOutput && !parser.isSet(output))
        return fail(QStringLiteral("--format %1 needs --output FILE").arg(outputFormat));
    if (outputFormat == QLatin1String("tsv") && parser.isSet(output))
        return fail(QStringLiteral("--output is for txt, vlf, xlsx and pdf"));
    const QString customerText = parser.value(customer);
    // A known customer's price is the unit price unless one is given.
    QString unitPrice = parser.value(price);
    if (parser.isSet(customer) && !parser.isSet(price)) {
        if (const std::optional<QString> stored = CustomerStore().findPrice(customerText))
            unitPrice = *stored;
    }

    Settings settings = LoadSettings();
    if (parser.isSet(unit)) {
        const QString value = parser.value(unit);
        if (value == QLatin1String("cm"))
            settings.lengthUnit = LengthUnit::Centimetre;
        else if (value == QLatin1String("m"))
            settings.lengthUnit = LengthUnit::Metre;
        else if (value == QLatin1String("inch"))
            settings.lengthUnit = LengthUnit::Inch;
        else
            return fail(QStringLiteral("unknown unit: %1").arg(value));
    }
    if (parser.isSet(areaDecimals) && !ParseDecimals(parser.value(areaDecimals), settings.areaDecimals))
        return fail(QStringLiteral("--area-decimals takes a number"));
    if (parser.isSet(amountDecimals) && !ParseDecimals(parser.value(amountDecimals), settings.amountDecimals))
        return fail(QStringLiteral("--amount-decimals takes a number"));
    if (parser.isSet(merge)) {
        const QString value = parser.value(merge);
        if (value == QLatin1String("off")) {
            settings.mergeSameSize = settings.mergeWithinFolder = false;
        } else if (value == QLatin1String("size")) {
            settings.mergeSameSize = true;
            settings.mergeWithinFolder = false;
        } else if (value == QLatin1String("folder")) {
            settings.mergeSameSize = false;
            settings.mergeWithinFolder = true;
        } else {
            return fail(QStringLiteral("unknown merge mode: %1").arg(value));
        }
    }
    if (parser.isSet(alertBelow)) {
        bool ok = false;
        settings.lowResolutionThreshold = parser.value(alertBelow).toInt(&ok);
        if (!ok)
            return fail(QStringLiteral("--alert-below takes a whole number"));
        settings.markLowResolution = true;
    }

    ResultTable table(settings);
    table.applyUnitHeadings();
    ProgressBar progressBar;

    ConsolePrompter prompter;
    FolderScan scan(prompter);
    ConnectScanToTable(scan, table);
    QEventLoop loop;
    QObject::connect(&scan, &FolderScan::progressChanged, &scan,
                     [&](const ScanProgress &progress, int rows) { progressBar.show(progress, rows); });
    QObject::connect(&scan, &FolderScan::finished, &loop, &QEventLoop::quit);
    if (scan.startScan(parser.positionalArguments().first(), parser.isSet(recursive), unitPrice, QString()))
        loop.exec();
    progressBar.finish();

    int status = 0;
    if (!pdf)
        status = WriteTableOutput("scan", outputFormat, parser.value(output), table, settings.columnWidths,
                                  unitPrice, customerText);
    if (status == 0 && settings.markLowResolution) {
        int marked = 0;
        for (int row = 0; row < table.rowCount(); ++row)
            marked += table.rowColour(row).isValid() ? 1 : 0;
        std::fprintf(stderr, "%d rows below %d pixels per inch\n", marked, settings.lowResolutionThreshold);
    }
    if (status == 0 && pdf)
        status = WritePdfOutput("scan", table, settings.columnWidths, parser.value(output),
                                parser.value(customer), parser.value(note));
    ReportUnmeasuredImages(scan.unmeasuredImages());
    return status;
}

} // namespace

const CliCommand kScanCommand{
    "scan",
    "scan [options] FOLDER",
    "Scans FOLDER as the scan page does and prints the result table as\n"
    "tab-separated UTF-8: a line with the fifteen headings, one line per row,\n"
    "then \"\xE5\x90\x88\xE8\xAE\xA1\", the file count, the total area and the total amount.\n"
    "A tab or line break inside a cell is written as a space. Other formats\n"
    "write exactly the bytes the window writes for the same table: txt (the\n"
    "text export; standard output without --output), vlf (a list file) and\n"
    "xlsx (a workbook); they leave out the columns Config.dat hides. Settings come\n"
    "from Config.dat in the data folder ($PIXTALLY_HOME, else ~/.config/pixtally);\n"
    "these options override them for this run only:\n"
    "  -r, --recursive          include sub-folders\n"
    "  --unit cm|m|inch         length unit of the width and height columns\n"
    "  --price TEXT             unit price text (default 50.00)\n"
    "  --area-decimals N        decimals of the area (0-6)\n"
    "  --amount-decimals N      decimals of the amount (0-2)\n"
    "  --merge off|size|folder  fold rows of equal printed size\n"
    "  --alert-below PPI        mark rows whose resolution is below PPI and\n"
    "                           report how many there are on standard error\n"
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
