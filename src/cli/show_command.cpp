#include "cli/show_command.h"

#include "cli/tsv_output.h"
#include "common/file_names.h"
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
    const ListFileBytes read = ReadListFileBytes(DecodeFileName(arguments.first()));
    if (!read.bytes) {
        std::fprintf(stderr, "pixtally-cli show: %s\n", qPrintable(read.error));
        return 1;
    }
    // Each row is printed as it is read: a long list is never held whole.
    {
        TsvTableWriter out;
        // A list does not store its unit: the headings follow Config.dat.
        out.writeHeadings(DefaultColumnHeadings(LoadSettings().lengthUnit));
        ListFileReader list(*read.bytes);
        while (const ResultRow *row = list.nextRow())
            out.writeRow(*row);
        out.writeTotals(list.totals());
    }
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
