/*
 * Writes a quote in one of the formats other than pdf, choosing standard output or a file by
 * whether a path was given. Any failure becomes one message naming the command on standard error
 * and an exit status of 1.
 */
#include "cli/table_output.h"

#include "cli/tsv_output.h"
#include "common/file_names.h"
#include "output/text_export.h"
#include "output/xlsx_export.h"
#include "results/list_file.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace pixtally::cli {

namespace {

// The file is opened by its bytes on disk, so folders with GBK names are reached. A write error
// seen by ferror and a failing fclose are both returned as a FileError, and the file is closed in
// either case.
std::optional<FileError> WriteTsvFile(const QString &path, const Quote &quote)
{
    std::FILE *file = std::fopen(EncodeFileName(path).constData(), "wb");
    if (!file)
        return FileError{path, QString::fromLocal8Bit(std::strerror(errno))};
    PrintTsvTable(quote, file);
    const bool written = !std::ferror(file);
    if (std::fclose(file) != 0 || !written)
        return FileError{path, QString::fromLocal8Bit(std::strerror(errno))};
    return std::nullopt;
}

} // namespace

int WriteTableOutput(const char *command, const QString &format, const QString &outputPath,
                     const Quote &quote)
{
    std::optional<FileError> error;
    // Any format other than tsv, txt and vlf falls through to xlsx. Only tsv and txt can go to
    // standard output.
    if (format == QLatin1String("tsv")) {
        if (outputPath.isEmpty())
            PrintTsvTable(quote);
        else
            error = WriteTsvFile(outputPath, quote);
    } else if (format == QLatin1String("txt")) {
        if (outputPath.isEmpty()) {
            const QByteArray bytes = BuildTextExport(quote);
            std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout);
        } else {
            error = WriteTextExport(outputPath, quote);
        }
    } else if (format == QLatin1String("vlf")) {
        // The list alone: its customer travels in the name the operator
        // gives it, and its modification time is the scan's end.
        error = SaveListFile(outputPath, quote.job.list);
    } else {
        error = WriteXlsxExport(outputPath, quote);
    }
    if (error) {
        std::fprintf(stderr, "pixtally-cli %s: %s\n", command, qPrintable(error->message()));
        return 1;
    }
    // Standard output is flushed and checked last, so a full disk or a closed pipe on printed
    // output still gives status 1.
    return std::fflush(stdout) == 0 && !std::ferror(stdout) ? 0 : 1;
}

} // namespace pixtally::cli
