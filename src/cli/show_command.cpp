#include "cli/show_command.h"

#include "cli/tsv_output.h"
#include "common/file_names.h"
#include "output/quote.h"
#include "results/list_file.h"
#include "settings/config_file.h"

#include <cstdio>

namespace pixtally::cli {

namespace {

int RunShow(const QByteArrayList &arguments)
{
    if (arguments.size() != 1 || arguments.first().isEmpty() || arguments.first().startsWith('-')) {
        std::fprintf(stderr, "Usage: pixtally-cli %s\n", kShowCommand.synopsis);
        return kUsageError;
    }
    ListFileReading reading = ReadListFile(DecodeFileName(arguments.first()));
    if (!reading.list) {
        std::fprintf(stderr, "pixtally-cli show: %s\n", qPrintable(reading.error));
        return 1;
    }
    // A list does not store its unit: the headings follow Config.dat.
    PrintTsvTable(MakeQuote(JobState{std::move(*reading.list), {}, {}}, LoadSettings()));
    return std::fflush(stdout) == 0 && !std::ferror(stdout) ? 0 : 1;
}

} // namespace

const CliCommand kShowCommand{
    "show",
    "show LIST.vlf",
    "Prints a list file as `scan --format tsv` prints a scan: the fifteen\n"
    "headings (columns 3 and 4 named after the unit in Config.dat, as a list\n"
    "does not store it), the rows as stored and the stored totals.",
    &RunShow,
};

} // namespace pixtally::cli
