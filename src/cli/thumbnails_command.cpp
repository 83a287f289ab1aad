/*
 * Runs the thumbnails command: it checks --cell and --output, creates the output folder, and
 * prints the listed image names in order. A ThumbnailLoader then delivers the cells one at a time,
 * and each is saved as a whole PNG under the output folder. A local event loop runs until the
 * loader's finished signal, so every cell has arrived before the exit status is decided. A failed
 * write is reported and counted but does not stop the remaining cells.
 */
#include "cli/thumbnails_command.h"

#include "cli/command_line.h"
#include "common/file_names.h"
#include "common/folder_walk.h"
#include "common/save_file_commit.h"
#include "thumbnails/thumbnail_cache.h"
#include "thumbnails/thumbnail_cell.h"
#include "thumbnails/thumbnail_listing.h"
#include "thumbnails/thumbnail_loader.h"

#include <QCommandLineParser>
#include <QDir>
#include <QEventLoop>
#include <QImageWriter>
#include <QSaveFile>

#include <cstdio>

namespace pixtally::cli {

namespace {

// zlib's level 3 for the cell files: they are written as fast as the cells
// come, and level 6 would cost a third more for a few per cent of bytes.
constexpr int kPngCompression = 3;

int RunThumbnails(const QByteArrayList &rawArguments)
{
    CommandLine line(kThumbnailsCommand);
    QCommandLineParser &parser = line.parser;
    // When --cell is absent its value is 100x90, the medium cell.
    const QCommandLineOption cellOption(QStringLiteral("cell"), QString(), QStringLiteral("size"),
                                        QStringLiteral("100x90"));
    const QCommandLineOption outputOption(QStringLiteral("output"), QString(), QStringLiteral("dir"));
    parser.addOptions({cellOption, outputOption});
    // A value from parse is an exit status to return at once; no value means the run carries on.
    if (const std::optional<int> done = line.parse(rawArguments))
        return *done;
    if (parser.positionalArguments().size() != 1 || parser.positionalArguments().first().isEmpty())
        return line.fail(QStringLiteral("give exactly one folder"));
    if (!parser.isSet(outputOption) || parser.value(outputOption).isEmpty())
        return line.fail(QStringLiteral("--output DIR is required"));
    QSize cell;
    const QString cellText = parser.value(cellOption);
    // Only the three page sizes are accepted by exact text: "100X90" or "100x90 " is a usage
    // failure.
    if (cellText == QLatin1String("200x180"))
        cell = kLargeThumbnailCell;
    else if (cellText == QLatin1String("100x90"))
        cell = kMediumThumbnailCell;
    else if (cellText == QLatin1String("50x45"))
        cell = kSmallThumbnailCell;
    else
        return line.fail(QStringLiteral("unknown cell size: %1").arg(cellText));

    const QString output = parser.value(outputOption);
    // mkpath also succeeds when the folder already exists, so a rerun into the same DIR goes
    // ahead.
    if (!QDir().mkpath(output)) {
        std::fprintf(stderr, "pixtally-cli thumbnails: cannot create %s\n", qPrintable(output));
        return 1;
    }
    const QString folder = parser.positionalArguments().first();
    const QStringList names = ListThumbnailImages(folder);
    // The names are printed and flushed before any cell is written; their order is the order of
    // the indexes the loader reports.
    for (const QString &name : names) {
        const QByteArray line = name.toUtf8() + '\n';
        std::fwrite(line.constData(), 1, std::size_t(line.size()), stdout);
    }
    std::fflush(stdout);

    const ThumbnailCache cache;
    ThumbnailLoader loader(&cache);
    int failed = 0;
    QEventLoop loop;
    // The index sent with a cell points into `names`, so a cell for "a.jpg" is written as
    // DIR/a.jpg.png. `failed` counts each cell whose file could not be written.
    QObject::connect(&loader, &ThumbnailLoader::cellReady, &loader, [&](int index, const QImage &image) {
        const QString path = JoinPath(output, names[index] + QStringLiteral(".png"));
        // A cell from an earlier run is replaced only by a whole new one.
        QSaveFile file(path);
        QImageWriter writer(&file, "png");
        writer.setCompression(kPngCompression);
        std::optional<QString> error;
        if (!file.open(QIODevice::WriteOnly))
            error = file.errorString();
        else if (!writer.write(image))
            error = writer.errorString();
        else
            error = CommitSaveFile(file);
        if (error) {
            // Cancelling leaves any PNG from an earlier run as it was when the new one could not
            // be written or committed.
            file.cancelWriting();
            std::fprintf(stderr, "pixtally-cli thumbnails: cannot write %s: %s\n", qPrintable(path),
                         qPrintable(*error));
            ++failed;
        }
    });
    QObject::connect(&loader, &ThumbnailLoader::finished, &loop, &QEventLoop::quit);
    // The loop runs only when there is something to load; for an empty folder the command ends at
    // once with status 0.
    if (!names.isEmpty()) {
        loader.start(folder, names, cell);
        loop.exec();
    }
    // Status 1 when at least one cell file could not be written, otherwise 0.
    return failed == 0 ? 0 : 1;
}

} // namespace

const CliCommand kThumbnailsCommand{
    "thumbnails",
    "thumbnails [--cell 200x180|100x90|50x45] --output DIR FOLDER",
    "Lists FOLDER as the thumbnail page does and prints the listed names in\n"
    "order, one per line (UTF-8); then writes the cell of each, exactly the\n"
    "pixels the page shows, as DIR/<file name>.png. DIR is created when it is\n"
    "missing. --cell is the page's icon size: 200x180, 100x90 (the default)\n"
    "or 50x45. Cells are read from and written to the desktop's thumbnail\n"
    "cache ($XDG_CACHE_HOME/thumbnails) as the page does. Exits with 1 when\n"
    "a cell could not be written.",
    &RunThumbnails,
};

} // namespace pixtally::cli
