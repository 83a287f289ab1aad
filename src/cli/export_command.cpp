#include "cli/export_command.h"

#include "cli/pdf_output.h"
#include "cli/table_output.h"
#include "common/file_names.h"
#include "output/quote.h"
#include "results/job_state.h"
#include "settings/settings_store.h"

#include <QCommandLineParser>

#include <cstdio>

namespace pixtally::cli {

namespace {

int RunExport(const QByteArrayList &rawArguments)
{
    QStringList arguments;
    for (const QByteArray &argument : rawArguments)
        arguments << DecodeFileName(argument);

    QCommandLineParser parser;
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    const QCommandLineOption format(QStringLiteral("format"), QString(), QStringLiteral("format"));
    const QCommandLineOption output(QStringLiteral("output"), QString(), QStringLiteral("file"));
    const QCommandLineOption customer(QStringLiteral("customer"), QString(), QStringLiteral("name"));
    const QCommandLineOption note(QStringLiteral("note"), QString(), QStringLiteral("text"));
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")}, QString());
    parser.addOptions({format, output, customer, note, help});

    const auto fail = [](const QString &message) {
        std::fprintf(stderr, "pixtally-cli export: %s\n\nUsage: pixtally-cli %s\n%s\n", qPrintable(message),
                     kExportCommand.synopsis, kExportCommand.description);
        return kUsageError;
    };
    if (!parser.parse(QStringList{QStringLiteral("export")} + arguments))
        return fail(parser.errorText());
    if (parser.isSet(help)) {
        std::printf("Usage: pixtally-cli %s\n%s\n", kExportCommand.synopsis, kExportCommand.description);
        return 0;
    }
    if (parser.positionalArguments().size() != 1 || parser.positionalArguments().first().isEmpty())
        return fail(QStringLiteral("give exactly one list file"));
    const QString outputFormat = parser.value(format);
    if (!QStringList{QStringLiteral("tsv"), QStringLiteral("txt"), QStringLiteral("xlsx"),
                     QStringLiteral("pdf")}
             .contains(outputFormat))
        return fail(outputFormat.isEmpty() ? QStringLiteral("--format is needed")
                                           : QStringLiteral("unknown format: %1").arg(outputFormat));
    const bool toFileOnly = outputFormat == QLatin1String("xlsx") || outputFormat == QLatin1String("pdf");
    if (toFileOnly && !parser.isSet(output))
        return fail(QStringLiteral("--format %1 needs --output FILE").arg(outputFormat));

    // The list with the customer and note as 导入清单 takes them: those the
    // program kept beside its own lists, else the customer in the list's name.
    JobReading reading = ReadJob(parser.positionalArguments().first());
    if (!reading.job) {
        std::fprintf(stderr, "pixtally-cli export: %s\n", qPrintable(reading.error));
        return 1;
    }
    if (parser.isSet(customer))
        reading.job->customer = parser.value(customer);
    if (parser.isSet(note))
        reading.job->note = parser.value(note);
    // A list does not store its unit: the headings follow Config.dat.
    const Quote quote = MakeQuote(std::move(*reading.job), LoadSettings());
    if (outputFormat == QLatin1String("pdf"))
        return WritePdfOutput("export", quote, parser.value(output));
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
