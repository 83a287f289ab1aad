// The thumbnail page on a folder, as the operator sees it: how long until every
// cell is shown, how long the window went without handling an event, and the
// process's peak memory with every cell held. The folder is listed twice: the
// first time with the shared thumbnail cache as it is (empty, if the caller
// points XDG_CACHE_HOME at a fresh folder), the second time with the entries
// the first listing wrote.
//
//     bench_thumbnail_page [--cell 200x180|100x90|50x45] FOLDER
//
// Run it with QT_QPA_PLATFORM=offscreen (bench/thumbnails.sh does).

#include "stall_meter.h"

#include "gui/thumbnail_model.h"
#include "gui/thumbnail_page.h"
#include "results/result_table.h"
#include "thumbnails/thumbnail_cell.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include <cstdio>
#include <sys/resource.h>

using namespace pixtally;

namespace {

long PeakMegabytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QStringList arguments = app.arguments().mid(1);
    QSize size = kLargeThumbnailCell;
    if (arguments.size() == 3 && arguments[0] == QLatin1String("--cell")) {
        const QString cell = arguments[1];
        size = cell == QLatin1String("50x45")    ? kSmallThumbnailCell
               : cell == QLatin1String("100x90") ? kMediumThumbnailCell
                                                 : kLargeThumbnailCell;
        arguments = arguments.mid(2);
    }
    if (arguments.size() != 1) {
        std::fprintf(stderr, "usage: bench_thumbnail_page [--cell 200x180|100x90|50x45] FOLDER\n");
        return 2;
    }

    Settings settings;
    ResultTable table(settings);
    ThumbnailPage page(table, settings);
    page.resize(1000, 700);
    page.show();
    page.setCellSize(size);
    StallMeter stalls;
    const long before = PeakMegabytes();

    for (const char *pass : {"first listing", "second listing"}) {
        QEventLoop loop;
        QObject::connect(&page, &ThumbnailPage::cellsFinished, &loop, &QEventLoop::quit);
        QElapsedTimer clock;
        stalls.start();
        clock.start();
        if (pass[0] == 'f')
            page.listImageFiles(arguments[0]);
        else
            page.refresh();
        const double namesShown = clock.nsecsElapsed() / 1e6;
        loop.exec();
        const double seconds = clock.nsecsElapsed() / 1e9;
        const double stall = stalls.stop();
        std::printf("%s: %d cells of %dx%d in %.3f s (names shown after %.1f ms); longest stall %.1f ms, "
                    "%d of %d timer ticks more than 50 ms apart\n",
                    pass, page.thumbnailModel()->cellsMade(), page.cellSize().width(),
                    page.cellSize().height(), seconds, namesShown, stall, stalls.longGaps(), stalls.ticks());
    }
    std::printf("peak memory: %ld MB (%ld MB before listing)\n", PeakMegabytes(), before);
    return 0;
}
