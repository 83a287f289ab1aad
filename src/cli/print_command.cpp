/*
 * Implements the print and printers commands against a PrintSpooler, with CUPS entry points that
 * wrap them. RunPrint checks its options and picks a printer before doing any work. It then builds
 * a JobState, either by scanning a folder or by reading a saved list, lays it out to a PDF in a
 * temporary folder and submits that file as one job. RunPrinters only lists the queues. Runtime
 * failures are reported on standard error and give status 1.
 */
#include "cli/print_command.h"

#include "cli/command_line.h"
#include "cli/cups_spooler.h"
#include "cli/scan_options.h"
#include "common/file_names.h"
#include "output/pdf_export.h"
#include "output/quote.h"
#include "results/job_state.h"
#include "results/list_file.h"

#include <QCommandLineParser>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cstdio>

namespace pixtally::cli {

namespace {

// The most copies one job may ask for (CUPS refuses more by default).
constexpr int kMostCopies = 9999;

void Report(const QString &message)
{
    std::fprintf(stderr, "pixtally-cli print: %s\n", qPrintable(message));
}

// Why a list of printers is empty.
QString NoPrinterMessage(const PrinterList &list)
{
    // No printers with an empty error means the service answered but has none.
    if (list.error.isEmpty())
        return QStringLiteral("no printer is installed");
    return QStringLiteral("cannot ask the print service (CUPS) for its printers: %1").arg(list.error);
}

// The queue a job goes to: the one named, else the default. Nothing, with
// the reason on standard error, when there is none to go to.
std::optional<QString> ChoosePrinter(PrintSpooler &spooler, const std::optional<QString> &named)
{
    const PrinterList list = spooler.printers();
    if (list.printers.isEmpty()) {
        Report(NoPrinterMessage(list));
        return std::nullopt;
    }
    // Returns the first match. With a name, that is the first queue equal to it when case is
    // ignored, so --printer office picks a queue listed as "Office"; without a name, it is the
    // first queue flagged as default.
    for (const Printer &printer : list.printers) {
        // The print service matches queue names whatever their case.
        if (named ? printer.name.compare(*named, Qt::CaseInsensitive) == 0 : printer.isDefault)
            return printer.name;
    }
    // Reaching here means the list was not empty but nothing matched, so the message says which
    // lookup failed.
    if (named)
        Report(QStringLiteral("no printer is named \"%1\" (pixtally-cli printers lists them)").arg(*named));
    else
        Report(QStringLiteral("no default printer is set: name one with --printer (pixtally-cli printers "
                              "lists them)"));
    return std::nullopt;
}

} // namespace

int RunPrint(const QByteArrayList &rawArguments, PrintSpooler &spooler)
{
    CommandLine line(kPrintCommand);
    QCommandLineParser &parser = line.parser;
    // The scan options are added before parsing so folder runs accept them; apply later reads them
    // back from the same parser.
    const ScanOptions scanOptions;
    scanOptions.addTo(parser);
    const QCommandLineOption printerOption(QStringLiteral("printer"), QString(), QStringLiteral("name"));
    const QCommandLineOption copiesOption(QStringLiteral("copies"), QString(), QStringLiteral("n"),
                                          QStringLiteral("1"));
    const QCommandLineOption customer(QStringLiteral("customer"), QString(), QStringLiteral("name"));
    const QCommandLineOption note(QStringLiteral("note"), QString(), QStringLiteral("text"));
    parser.addOptions({printerOption, copiesOption, customer, note});
    if (const std::optional<int> done = line.parse(rawArguments))
        return *done;
    // An empty path, as from an argument of "", is rejected just like a missing one.
    if (parser.positionalArguments().size() != 1 || parser.positionalArguments().first().isEmpty())
        return line.fail(QStringLiteral("give exactly one list file or folder"));
    bool copiesOk = false;
    // toInt fails on words and decimals, so "two" or "2.5" is refused. "0" and "10000" parse but
    // fall outside 1 to kMostCopies.
    const int copies = parser.value(copiesOption).toInt(&copiesOk);
    if (!copiesOk || copies < 1 || copies > kMostCopies)
        return line.fail(QStringLiteral("--copies takes a whole number from 1 to %1").arg(kMostCopies));
    const std::optional<QString> customerText = line.given(customer);
    Settings settings;
    QString unitPrice;
    // apply loads the Settings and fills unitPrice; a returned message means an option value was
    // wrong.
    if (const std::optional<QString> wrong = scanOptions.apply(parser, customerText, settings, unitPrice))
        return line.fail(*wrong);

    // The printer first: nothing is scanned for a job that cannot go anywhere.
    const std::optional<QString> printer = ChoosePrinter(spooler, line.given(printerOption));
    if (!printer)
        return 1;

    const QString path = parser.positionalArguments().first();
    JobState job;
    // The path is encoded back to on-disk bytes to test for a folder. Anything else, including a
    // missing path, is read as a saved list and left to ReadJob to reject.
    if (IsFolder(EncodeFileName(path))) {
        ResultTable table(settings);
        table.applyUnitHeadings();
        const QList<UnmeasuredFile> unmeasured =
            ScanFolderIntoTable(path, scanOptions.recursive(parser), unitPrice, settings, table);
        ReportLowResolutionRows(table, settings);
        ReportUnmeasuredFiles("print", unmeasured);
        // The scanned table, its column widths and its totals are copied into the job's list, so
        // both branches end with the same kind of JobState.
        job.list = CopyListFile(table, settings.columnWidths, unitPrice, table.totals());
        // The pictures were scanned just now.
        job.scanTime = QDateTime::currentDateTime();
    } else {
        // A saved list with its customer and note as 导入清单 takes them.
        JobReading reading = ReadJob(path);
        if (!reading.job) {
            Report(reading.error);
            return 1;
        }
        job = std::move(*reading.job);
    }
    // This check comes after both branches, so an empty folder scan and an empty saved list both
    // give status 1 before any pages are made.
    if (job.list.rows.empty()) {
        Report(QStringLiteral("nothing to print: %1 holds no images").arg(path));
        return 1;
    }
    // The customer and note from the command line override whatever a saved list carried.
    if (customerText)
        job.customer = *customerText;
    if (parser.isSet(note))
        job.note = parser.value(note);

    // Laid out as the PDF export lays it out, then handed over whole.
    const QTemporaryDir scratch;
    // scratch and the PDF inside it are removed when RunPrint returns, as QTemporaryDir does by
    // default.
    if (!scratch.isValid()) {
        Report(QStringLiteral("cannot make a folder for the pages: %1").arg(scratch.errorString()));
        return 1;
    }
    const QString pdfPath = scratch.filePath(QStringLiteral("quote.pdf"));
    // job is moved into the quote here and is not used again below.
    const PdfExportResult pages = ExportQuotePdf(MakeQuote(std::move(job), settings), pdfPath);
    if (!pages.ok) {
        Report(QStringLiteral("cannot lay out the pages: %1").arg(pages.error));
        return 1;
    }
    if (!pages.notice.isEmpty())
        Report(pages.notice);
    const QString title = QFileInfo(path).fileName();
    const PrintSubmission submission = spooler.submit(*printer, pdfPath, title, copies);
    // A job number of 0 means the printer refused the job, and error then says why.
    if (submission.job == 0) {
        Report(QStringLiteral("printer \"%1\" refused the job: %2").arg(*printer, submission.error));
        return 1;
    }
    // For example, 3 pages and 2 copies print "NAME: job N, 3 pages, 2 copies"; one of each gives
    // "1 page, 1 copy".
    std::printf("%s: job %d, %d page%s, %d cop%s\n", qPrintable(*printer), submission.job, pages.pages,
                pages.pages == 1 ? "" : "s", copies, copies == 1 ? "y" : "ies");
    // A failed flush turns the run into status 1 even though the job was already submitted.
    return std::fflush(stdout) == 0 ? 0 : 1;
}

int RunPrinters(const QByteArrayList &arguments, PrintSpooler &spooler)
{
    if (!arguments.isEmpty()) {
        // Any argument makes this a usage case. A lone --help or -h prints the help on standard
        // output with status 0; anything else prints it on standard error with kUsageError.
        const bool help =
            arguments.size() == 1 && (arguments.first() == "--help" || arguments.first() == "-h");
        std::fprintf(help ? stdout : stderr, "Usage: pixtally-cli %s\n%s\n", kPrintersCommand.synopsis,
                     kPrintersCommand.description);
        return help ? 0 : kUsageError;
    }
    const PrinterList list = spooler.printers();
    if (list.printers.isEmpty()) {
        std::fprintf(stderr, "pixtally-cli printers: %s\n", qPrintable(NoPrinterMessage(list)));
        return 1;
    }
    for (const Printer &printer : list.printers)
        std::printf("%s%s\n", qPrintable(printer.name), printer.isDefault ? " (default)" : "");
    return std::fflush(stdout) == 0 ? 0 : 1;
}

namespace {

int RunPrintWithCups(const QByteArrayList &arguments)
{
    CupsSpooler cups;
    return RunPrint(arguments, cups);
}

int RunPrintersWithCups(const QByteArrayList &arguments)
{
    CupsSpooler cups;
    return RunPrinters(arguments, cups);
}

} // namespace

const CliCommand kPrintCommand{
    "print",
    "print LIST.vlf|FOLDER [--printer NAME] [--copies N] [--customer NAME] [--note TEXT] [scan options]",
    "Prints the quote through CUPS, laid out as `--format pdf` writes it on A4:\n"
    "a saved list as 导入清单 shows it (its customer and note as export takes\n"
    "them), or a FOLDER scanned first as `scan` scans it. The job goes to the\n"
    "default printer unless one is named; `printers` lists them. With no\n"
    "printer, an unknown name or a job the printer refuses, says why and exits\n"
    "with status 1.\n"
    "  --printer NAME           the printer (queue) to print on\n"
    "  --copies N               copies of the quote (1-9999, default 1)\n"
    "  --customer NAME          the customer of the quote; without --price a\n"
    "                           customer of CustomInfo.dat brings their price\n"
    "  --note TEXT              note printed under the totals\n"
    "The scan options say how a folder is scanned and priced:\n" PIXTALLY_SCAN_OPTIONS_HELP,
    &RunPrintWithCups,
};

const CliCommand kPrintersCommand{
    "printers",
    "printers",
    "Lists the printers CUPS knows, one a line, the default one marked\n"
    "\"(default)\". With none installed, says so and exits with status 1.",
    &RunPrintersWithCups,
};

} // namespace pixtally::cli
