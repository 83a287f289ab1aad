#include "cli/pdf_output.h"

#include "output/pdf_export.h"
#include "output/print_job_builder.h"

#include <cstdio>

namespace pixtally::cli {

bool AsksForPdf(const QByteArrayList &arguments)
{
    for (int i = 0; i < arguments.size(); ++i) {
        const QByteArray &argument = arguments[i];
        if ((argument == "--format" || argument == "-format") && i + 1 < arguments.size() &&
            arguments[i + 1] == "pdf")
            return true;
        if (argument == "--format=pdf" || argument == "-format=pdf")
            return true;
    }
    return false;
}

int WritePdfOutput(const char *command, const ResultTable &table, const ColumnWidths &widths,
                   const QString &path, const QString &customer, const QString &note)
{
    PrintJob job = BuildPrintJob(table, widths, customer, note);
    const PdfExportResult result = ExportPrintJobPdf(job, path);
    if (!result.ok) {
        std::fprintf(stderr, "pixtally-cli %s: cannot write %s: %s\n", command, qPrintable(path),
                     qPrintable(result.error));
        return 1;
    }
    return 0;
}

} // namespace pixtally::cli
