/*
 * Decides whether a command line needs pages painted, and writes a quote as a PDF, turning the
 * export result into messages on standard error and an exit status.
 */
#include "cli/pdf_output.h"

#include "output/pdf_export.h"

#include <cstdio>

namespace pixtally::cli {

bool PaintsPages(const QByteArrayList &arguments)
{
    if (!arguments.isEmpty() && arguments.first() == "print")
        return true;
    for (int i = 0; i < arguments.size(); ++i) {
        const QByteArray &argument = arguments[i];
        // Both dash spellings count. A --format at the very end with no value does not match, and
        // an upper-case "PDF" is not recognised.
        if ((argument == "--format" || argument == "-format") && i + 1 < arguments.size() &&
            arguments[i + 1] == "pdf")
            return true;
        if (argument == "--format=pdf" || argument == "-format=pdf")
            return true;
    }
    return false;
}

int WritePdfOutput(const char *command, const Quote &quote, const QString &path)
{
    const PdfExportResult result = ExportQuotePdf(quote, path);
    if (!result.ok) {
        std::fprintf(stderr, "pixtally-cli %s: cannot write %s: %s\n", command, qPrintable(path),
                     qPrintable(result.error));
        return 1;
    }
    if (!result.notice.isEmpty())
        std::fprintf(stderr, "pixtally-cli %s: %s\n", command, qPrintable(result.notice));
    return 0;
}

} // namespace pixtally::cli
