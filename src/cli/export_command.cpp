/*
 * Runs the export command: parses its options, reads a saved list file, lets --customer and --note
 * override the values the list carries, builds a quote with the settings from Config.dat and
 * writes it as PDF or as a table format. Usage problems return kUsageError through
 * CommandLine::fail, and a list that cannot be read returns 1. Otherwise the command returns the
 * status of the chosen writer.
 */
#include "cli/export_command.h"

#include "cli/command_line.h"
#include "cli/pdf_output.h"
#include "cli/table_output.h"
#include "common/file_names.h"
#include "output/quote.h"
#include "results/job_state.h"
#include "settings/config_file.h"

#include <QCommandLineParser>

#include <cstdio>

namespace pixtally::cli {

namespace {

int RunExport(const QByteArrayList &rawArguments)
{
    CommandLine line(kExportCommand);
    QCommandLineParser &parser = line.parser;
    // Each option takes a value and has no help text of its own; the usage comes from the
    // command's description.
    const QCommandLineOption format(QStringLiteral("format"), QString(), QStringLiteral("format"));
    const QCommandLineOption output(QStringLiteral("output"), QString(), QStringLiteral("file"));
    const QCommandLineOption customer(QStringLiteral("customer"), QString(), QStringLiteral("name"));
    const QCommandLineOption note(QStringLiteral("note"), QString(), QStringLiteral("text"));
    parser.addOptions({format, output, customer, note});
    // A value here means parsing ended the command: help was shown (0) or the usage error status.
    if (const std::optional<int> done = line.parse(rawArguments))
        return *done;
    // An empty file name counts as missing, so export '' is refused.
    if (parser.positionalArguments().size() != 1 || parser.positionalArguments().first().isEmpty())
        return line.fail(QStringLiteral("give exactly one list file"));
    const QString outputFormat = parser.value(format);
    if (!QStringList{QStringLiteral("tsv"), QStringLiteral("txt"), QStringLiteral("xlsx"),
                     QStringLiteral("pdf")}
             .contains(outputFormat))
        return line.fail(outputFormat.isEmpty() ? QStringLiteral("--format is needed")
                                                : QStringLiteral("unknown format: %1").arg(outputFormat));
    // xlsx and pdf cannot go to standard output, so they need a file; txt and tsv print there when
    // --output is absent.
    const bool toFileOnly = outputFormat == QLatin1String("xlsx") || outputFormat == QLatin1String("pdf");
    if (toFileOnly && !parser.isSet(output))
        return line.fail(QStringLiteral("--format %1 needs --output FILE").arg(outputFormat));

    // The list with the customer and note as 导入清单 takes them: those the
    // program kept beside its own lists, else the customer in the list's name.
    JobReading reading = ReadJob(parser.positionalArguments().first());
    if (!reading.job) {
        std::fprintf(stderr, "pixtally-cli export: %s\n", qPrintable(reading.error));
        return 1;
    }
    // Applied to the job before quoting, so even an empty --customer= replaces the stored
    // customer.
    if (parser.isSet(customer))
        reading.job->customer = parser.value(customer);
    if (parser.isSet(note))
        reading.job->note = parser.value(note);
    // A list does not store its unit: the headings follow Config.dat.
    const Quote quote = MakeQuote(std::move(*reading.job), LoadSettings());
    if (outputFormat == QLatin1String("pdf"))
        return WritePdfOutput("export", quote, parser.value(output));
    // tsv, txt and xlsx share one writer, which picks the form by the format text.
    return WriteTableOutput("export", outputFormat, parser.value(output), quote);
}

} // namespace

const CliCommand kExportCommand{
    "export",
    "export LIST.vlf --format txt|xlsx|pdf|tsv [--output FILE] [--customer NAME] [--note TEXT]",
    "Writes a saved list as the window writes it after importing the list\n"
    "(导入清单) and exporting: txt (the text export; standard output without\n"
    "--output), xlsx (a workbook), pdf (the printed quote on A4) or tsv (as\n"
    "`show` prints it; standard output without --output). The list's own column\n"
    "widths decide which columns are left out. The customer and note are those\n"
    "the program kept beside its own lists, else the customer in the list's\n"
    "file name; these options replace them:\n"
    "  --customer NAME          the customer of the quote\n"
    "  --note TEXT              note printed under the totals",
    &RunExport,
};

} // namespace pixtally::cli
