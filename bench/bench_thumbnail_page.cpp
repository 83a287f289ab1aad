// The thumbnail page on a folder, as the operator sees it: how soon the first
// names show, how long until every name is listed and every cell shown, how
// long the window went without handling an event, and the process's peak
// memory with every cell held. The folder is listed twice: the first time with
// the shared thumbnail cache as it is (empty, if the caller points
// XDG_CACHE_HOME at a fresh folder), the second time with the entries the first
// listing wrote.
//
//     bench_thumbnail_page [--cell 200x180|100x90|50x45] [--names-only] FOLDER
//
// --names-only times the listing alone (a folder of 10,000 names, say): each
// pass ends once every name is listed and the window has handled what that
// caused, cells or not. Run it with QT_QPA_PLATFORM=offscreen
// (bench/thumbnails.sh does).

#include "stall_meter.h"

#include "gui/thumbnail_model.h"
#include "gui/thumbnail_page.h"
#include "results/result_table.h"
#include "thumbnails/thumbnail_cell.h"
#include "thumbnails/thumbnail_listing.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QEventLoop>
#include <QListView>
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

// When the list first paints names, and when its model holds every name of
// the folder, in milliseconds from start().
class NamesWatch : public QObject
{
public:
    NamesWatch(ThumbnailPage &page, qsizetype expected) : page_(page), expected_(expected)
    {
        page.thumbnailList()->viewport()->installEventFilter(this);
        ThumbnailModel *model = page.thumbnailModel();
        connect(model, &QAbstractItemModel::rowsInserted, this, &NamesWatch::countRows);
        connect(model, &QAbstractItemModel::modelReset, this, &NamesWatch::countRows);
    }
    void start()
    {
        firstShown_ = -1;
        allListed_ = -1;
        clock_.start();
    }
    bool done() const { return firstShown_ >= 0 && allListed_ >= 0; }
    double firstShown() const { return firstShown_; }
    double allListed() const { return allListed_; }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && firstShown_ < 0 && page_.thumbnailModel()->rowCount() > 0)
            firstShown_ = clock_.nsecsElapsed() / 1e6;
        return false;
    }

private:
    void countRows()
    {
        if (allListed_ < 0 && page_.thumbnailModel()->rowCount() == expected_)
            allListed_ = clock_.nsecsElapsed() / 1e6;
    }

    ThumbnailPage &page_;
    qsizetype expected_;
    QElapsedTimer clock_;
    double firstShown_ = -1;
    double allListed_ = -1;
};

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QStringList arguments = app.arguments().mid(1);
    QSize size = kLargeThumbnailCell;
    bool namesOnly = false;
    while (arguments.size() > 1 && arguments[0].startsWith(QLatin1String("--"))) {
        if (arguments[0] == QLatin1String("--names-only")) {
            namesOnly = true;
            arguments.removeFirst();
            continue;
        }
        if (arguments[0] != QLatin1String("--cell") || arguments.size() < 3)
            break;
        const QString cell = arguments[1];
        size = cell == QLatin1String("50x45")    ? kSmallThumbnailCell
               : cell == QLatin1String("100x90") ? kMediumThumbnailCell
                                                 : kLargeThumbnailCell;
        arguments = arguments.mid(2);
    }
    if (arguments.size() != 1) {
        std::fprintf(stderr,
                     "usage: bench_thumbnail_page [--cell 200x180|100x90|50x45] [--names-only] FOLDER\n");
        return 2;
    }
    // Read once before timing, as a folder the file manager just showed:
    // the runs compare the page, not the disk.
    const qsizetype expected = ListThumbnailImages(arguments[0]).size();
    if (expected == 0) {
        std::fprintf(stderr, "bench_thumbnail_page: no image in %s\n", qPrintable(arguments[0]));
        return 2;
    }

    Settings settings;
    ResultTable table(settings);
    ThumbnailPage page(table, settings);
    page.resize(1000, 700);
    page.show();
    page.setCellSize(size);
    StallMeter stalls;
    NamesWatch names(page, expected);
    const long before = PeakMegabytes();

    for (const char *pass : {"first listing", "second listing"}) {
        QEventLoop loop;
        auto cellsDone = QObject::connect(&page, &ThumbnailPage::cellsFinished, &loop, &QEventLoop::quit);
        QElapsedTimer clock;
        stalls.start();
        names.start();
        clock.start();
        if (pass[0] == 'f')
            page.listImageFiles(arguments[0]);
        else
            page.refresh();
        if (namesOnly) {
            QObject::disconnect(cellsDone);
            while (!names.done())
                QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
            // Whatever the last names set off (laying them out) is handled too.
            QTimer::singleShot(200, &loop, &QEventLoop::quit);
        }
        loop.exec();
        const double seconds = clock.nsecsElapsed() / 1e9;
        const double stall = stalls.stop();
        if (namesOnly) {
            std::printf("%s: %lld names; first shown after %.1f ms, all listed after %.1f ms; longest stall "
                        "%.1f ms, %d of %d timer ticks more than 50 ms apart\n",
                        pass, static_cast<long long>(expected), names.firstShown(), names.allListed(), stall,
                        stalls.longGaps(), stalls.ticks());
            continue;
        }
        std::printf("%s: %d cells of %dx%d in %.3f s (names shown after %.1f ms); longest stall %.1f ms, "
                    "%d of %d timer ticks more than 50 ms apart\n",
                    pass, page.thumbnailModel()->cellsMade(), page.cellSize().width(),
                    page.cellSize().height(), seconds, names.firstShown(), stall, stalls.longGaps(),
                    stalls.ticks());
    }
    std::printf("peak memory: %ld MB (%ld MB before listing)\n", PeakMegabytes(), before);
    return 0;
}
