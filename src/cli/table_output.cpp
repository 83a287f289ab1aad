#include "cli/table_output.h"

#include "cli/tsv_output.h"
#include "common/file_names.h"
#include "output/text_export.h"
#include "output/xlsx_export.h"
#include "results/list_file.h"

#include <cstdio>

namespace pixtally::cli {

namespace {

std::optional<QString> WriteTsvFile(const QString &path, const ResultTable &table)
{
    std::FILE *file = std::fopen(EncodeFileName(path).constData(), "wb");
    if (!file)
        return QStringLiteral("cannot write %1").arg(path);
    PrintTsvTable(table, file);
    const bool written = !std::ferror(file);
    if (std::fclose(file) != 0 || !written)
        return QStringLiteral("cannot write %1").arg(path);
    return std::nullopt;
}

} // namespace

int WriteTableOutput(const char *command, const QString &format, const QString &outputPath,
                     const ResultTable &table, const ColumnWidths &widths, const QString &unitPrice,
                     const QString &customerText)
{
    std::optional<QString> error;
    if (format == QLatin1String("tsv")) {
        if (outputPath.isEmpty())
            PrintTsvTable(table);
        else
            error = WriteTsvFile(outputPath, table);
    } else if (format == QLatin1String("txt")) {
        if (outputPath.isEmpty()) {
            const QByteArray bytes = BuildTextExport(table, widths, customerText, table.totals());
            std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout);
        } else {
            error = WriteTextExport(outputPath, table, widths, customerText, table.totals());
        }
    } else if (format == QLatin1String("vlf")) {
        error = SaveListFile(outputPath, table, widths, unitPrice, table.totals());
    } else {
        error = WriteXlsxExport(outputPath, table, widths, table.totals());
    }
    if (error) {
        std::fprintf(stderr, "pixtally-cli %s: %s\n", command, qPrintable(*error));
        return 1;
    }
    return std::fflush(stdout) == 0 && !std::ferror(stdout) ? 0 : 1;
}

} // namespace pixtally::cli
