/*
 * Holds the scan options shared by scan and print, and the steps both commands run. apply turns
 * the parsed options into Settings and a unit price. ScanFolderIntoTable runs a FolderScan to its
 * end inside a local event loop while a ProgressBar redraws on standard error. The two Report
 * functions then write the low-resolution count and the unmeasured files.
 */
#include "cli/scan_options.h"

#include "cli/console_prompter.h"
#include "pricing/customer_store.h"
#include "results/row_arithmetic.h"
#include "scan/folder_scan.h"
#include "scan/scan_to_table.h"
#include "settings/config_file.h"

#include <QEventLoop>

#include <cstdio>
#include <unistd.h>

namespace pixtally::cli {

namespace {

// A one-line progress bar on standard error, redrawn in place.
class ProgressBar
{
public:
    // Whether to draw is decided once, here: only when standard error is a terminal, so redirected
    // output gets no carriage returns.
    ProgressBar() : enabled_(::isatty(STDERR_FILENO) == 1) {}
    void show(const ScanProgress &progress, int rows)
    {
        if (!enabled_)
            return;
        // qMax avoids dividing by zero before any file is seen. For example, 12 measured of 40
        // seen fills int(30*12/40) = 9 of the 30 cells.
        const int total = qMax(progress.filesSeen, 1);
        const int filled = int(30.0 * progress.filesMeasured / total);
        const QByteArray bar = QByteArray(filled, '#') + QByteArray(30 - filled, '.');
        std::fprintf(stderr, "\r[%s] %d/%d files, %d rows", bar.constData(), progress.filesMeasured,
                     progress.filesSeen, rows);
        std::fflush(stderr);
        // drawn_ lets finish end the line only when something was drawn.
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

// Any integer text is accepted, negative numbers included; on failure toInt leaves value at 0.
bool ParseDecimals(const QString &text, int &value)
{
    bool ok = false;
    value = text.toInt(&ok);
    return ok;
}

} // namespace

// Every option here takes a value except recursive_, a flag with both -r and --recursive
// spellings; price_ is the only one with a default.
ScanOptions::ScanOptions()
    : recursive_({QStringLiteral("r"), QStringLiteral("recursive")}, QString()),
      unit_(QStringLiteral("unit"), QString(), QStringLiteral("unit")),
      price_(QStringLiteral("price"), QString(), QStringLiteral("text"), kStartingUnitPrice),
      areaDecimals_(QStringLiteral("area-decimals"), QString(), QStringLiteral("n")),
      amountDecimals_(QStringLiteral("amount-decimals"), QString(), QStringLiteral("n")),
      merge_(QStringLiteral("merge"), QString(), QStringLiteral("mode")),
      alertBelow_(QStringLiteral("alert-below"), QString(), QStringLiteral("ppi"))
{
}

void ScanOptions::addTo(QCommandLineParser &parser) const
{
    parser.addOptions({recursive_, unit_, price_, areaDecimals_, amountDecimals_, merge_, alertBelow_});
}

std::optional<QString> ScanOptions::apply(const QCommandLineParser &parser,
                                          const std::optional<QString> &customer, Settings &settings,
                                          QString &unitPrice) const
{
    // A known customer's price is the unit price unless one is given.
    unitPrice = parser.value(price_);
    if (customer && !parser.isSet(price_)) {
        if (const std::optional<QString> stored = CustomerStore().findPrice(*customer))
            unitPrice = *stored;
    }

    // Settings are loaded from the config file first, so each option below overrides only this
    // run's copy.
    settings = LoadSettings();
    if (parser.isSet(unit_)) {
        const QString value = parser.value(unit_);
        if (value == QLatin1String("cm"))
            settings.lengthUnit = LengthUnit::Centimetre;
        else if (value == QLatin1String("m"))
            settings.lengthUnit = LengthUnit::Metre;
        else if (value == QLatin1String("inch"))
            settings.lengthUnit = LengthUnit::Inch;
        else
            return QStringLiteral("unknown unit: %1").arg(value);
    }
    // A bad number has already overwritten the setting, but returning the error stops the run.
    if (parser.isSet(areaDecimals_) && !ParseDecimals(parser.value(areaDecimals_), settings.areaDecimals))
        return QStringLiteral("--area-decimals takes a number");
    if (parser.isSet(amountDecimals_) &&
        !ParseDecimals(parser.value(amountDecimals_), settings.amountDecimals))
        return QStringLiteral("--amount-decimals takes a number");
    if (parser.isSet(merge_)) {
        const QString value = parser.value(merge_);
        // The three modes map onto two flags: off clears both, while size and folder each set
        // exactly one.
        if (value == QLatin1String("off")) {
            settings.mergeSameSize = settings.mergeWithinFolder = false;
        } else if (value == QLatin1String("size")) {
            settings.mergeSameSize = true;
            settings.mergeWithinFolder = false;
        } else if (value == QLatin1String("folder")) {
            settings.mergeSameSize = false;
            settings.mergeWithinFolder = true;
        } else {
            return QStringLiteral("unknown merge mode: %1").arg(value);
        }
    }
    // Giving --alert-below also turns marking on, so ReportLowResolutionRows later prints its
    // count.
    if (parser.isSet(alertBelow_)) {
        bool ok = false;
        settings.lowResolutionThreshold = parser.value(alertBelow_).toInt(&ok);
        if (!ok)
            return QStringLiteral("--alert-below takes a whole number");
        settings.markLowResolution = true;
    }
    return std::nullopt;
}

QList<UnmeasuredFile> ScanFolderIntoTable(const QString &folder, bool recursive, const QString &unitPrice,
                                          const Settings &settings, ResultTable &table)
{
    ProgressBar progressBar;
    ConsolePrompter prompter;
    FolderScan scan(prompter);
    ConnectScanToTable(scan, table, settings);
    QEventLoop loop;
    // The lambda captures progressBar by reference; both live until this function returns, which
    // is after the loop ends.
    QObject::connect(&scan, &FolderScan::progressChanged, &scan,
                     [&](const ScanProgress &progress, int rows) { progressBar.show(progress, rows); });
    QObject::connect(&scan, &FolderScan::finished, &loop, &QEventLoop::quit);
    // loop.exec runs only when startScan accepted the folder. A refused start returns straight
    // away with whatever unmeasured files the scan holds.
    if (scan.startScan(folder, recursive, unitPrice, QString()))
        loop.exec();
    progressBar.finish();
    return scan.unmeasuredFiles();
}

void ReportLowResolutionRows(const ResultTable &table, const Settings &settings)
{
    if (!settings.markLowResolution)
        return;
    int marked = 0;
    // Counts the rows that have a valid rowColour and reports them against the threshold.
    for (int row = 0; row < table.rowCount(); ++row)
        marked += table.rowColour(row).isValid() ? 1 : 0;
    std::fprintf(stderr, "%d rows below %d pixels per inch\n", marked, settings.lowResolutionThreshold);
}

namespace {

// Why a file gave no size, on the tool's standard error; empty when unknown.
const char *FailureWord(DocumentFailure failure)
{
    switch (failure) {
    case DocumentFailure::Password:
        return "password";
    case DocumentFailure::Damaged:
        return "damaged";
    case DocumentFailure::NoPages:
        return "no pages";
    case DocumentFailure::Unreadable:
        return "cannot be opened";
    case DocumentFailure::TimedOut:
        return "timed out";
    case DocumentFailure::None:
        break;
    }
    // None, and any value not listed above, gives an empty word, which ReportUnmeasuredFiles uses
    // to leave the reason off.
    return "";
}

} // namespace

void ReportUnmeasuredFiles(const char *command, const QList<UnmeasuredFile> &files)
{
    if (files.isEmpty())
        return;
    std::fprintf(stderr, "pixtally-cli %s: image and document files that could not be measured (%d):\n",
                 command, int(files.size()));
    for (const UnmeasuredFile &file : files) {
        QString path = file.path;
        // Line breaks in a path become spaces so each file stays on one line of standard error.
        path.replace(QLatin1Char('\r'), QLatin1Char(' '));
        path.replace(QLatin1Char('\n'), QLatin1Char(' '));
        QByteArray line = path.toUtf8();
        // For example, a PDF locked by a password prints as its path, a tab and "password".
        if (const char *word = FailureWord(file.failure); *word != 0)
            line += QByteArray("\t") + word;
        line += '\n';
        std::fwrite(line.constData(), 1, size_t(line.size()), stderr);
    }
}

} // namespace pixtally::cli
