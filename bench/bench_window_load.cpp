// The main window under a load a busy shop reaches: a scan of 100,000 images,
// then what an operator does with such a list, each step timed until the
// window has handled every event it caused (the list repainted included):
// select all, copy the rows, delete half, merge by size, change the length unit (every row
// recomputed), apply the price to all rows, save the list, import it again.
// During the scan a 10 ms timer tells how long the window could not react,
// and the heap in use before and after gives the memory each row costs.
//
//     bench_window_load [ROWS] [WORK_FOLDER]     # defaults 100000 and /tmp
//
// or only 导入清单 of a list file, RUNS times (default 5) in one window: the
// first into the empty list, every other replacing the list the one before
// brought; it prints each time and the median:
//
//     bench_window_load --import LIST [RUNS]
//
// The images are hard links to a few small JPEG and PNG files of different
// sizes, made once in WORK_FOLDER/pixtally-load-ROWS and kept for the next
// run. Run it with QT_QPA_PLATFORM=offscreen.

#include "stall_meter.h"

#include "gui/job_keeper.h"
#include "gui/list_history.h"
#include "gui/main_window.h"
#include "gui/result_list_view.h"
#include "gui/scan_page.h"
#include "gui/window_actions.h"
#include "results/list_file.h"
#include "support/scripted_prompter.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileInfo>
#include <QImage>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <malloc.h>
#include <unistd.h>
#include <vector>

using namespace pixtally;

namespace {

// A few picture sizes, so that merging folds the rows into some dozen.
constexpr int kDistinctImages = 24;

// A folder of `count` images: hard links to kDistinctImages small files.
bool MakeCorpus(const QString &folder, int count)
{
    QDir dir(folder);
    if (dir.exists() && dir.entryList(QDir::Files).size() == count)
        return true;
    dir.removeRecursively();
    const QString originalsFolder = folder + QStringLiteral("-originals");
    if (!QDir().mkpath(originalsFolder) || !QDir().mkpath(folder))
        return false;
    QStringList originals;
    for (int i = 0; i < kDistinctImages; ++i) {
        QImage image(40 + 8 * i, 30 + 6 * (i % 5), QImage::Format_RGB32);
        image.fill(QColor::fromHsv(i * 15, 200, 220));
        image.setDotsPerMeterX(11811); // 300 dpi
        image.setDotsPerMeterY(11811);
        const QString name =
            originalsFolder + QStringLiteral("/original_%1.%2").arg(i).arg(i % 2 ? "png" : "jpg");
        if (!image.save(name))
            return false;
        originals << name;
    }
    for (int n = 0; n < count; ++n) {
        const QByteArray from = QFile::encodeName(originals[n % kDistinctImages]);
        const QByteArray to = QFile::encodeName(QStringLiteral("%1/IMG_%2.%3")
                                                    .arg(folder)
                                                    .arg(n, 6, 10, QLatin1Char('0'))
                                                    .arg(n % kDistinctImages % 2 ? "png" : "jpg"));
        if (::link(from.constData(), to.constData()) != 0)
            return false;
    }
    return true;
}

double HeapMegabytes()
{
    return mallinfo2().uordblks / 1e6;
}

// Runs `step` and waits until the window has handled everything it posted.
double TimeStep(const std::function<void()> &step)
{
    QElapsedTimer clock;
    clock.start();
    step();
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    return clock.nsecsElapsed() / 1e6;
}

template <typename T> T *Child(QObject *parent, const char *name)
{
    return parent->findChild<T *>(QLatin1String(name));
}

// Scans `folder` as the operator does and returns when the scan is over.
void Scan(MainWindow &window, const QString &folder)
{
    Child<QLineEdit>(&window, "folderBox")->setText(folder);
    Child<QCheckBox>(&window, "recursiveBox")->setChecked(false);
    QEventLoop loop;
    QObject::connect(window.scanPage(), &ScanPage::scanningChanged, &loop, [&loop](bool scanning) {
        if (!scanning)
            loop.quit();
    });
    Child<QAbstractButton>(&window, "startButton")->click();
    if (window.scanPage()->isScanning())
        loop.exec();
}

// Keeps the operator's settings and customers out of the window's way.
void UseWorkFolder(const QTemporaryDir &work)
{
    qputenv("XDG_DATA_HOME", QFile::encodeName(work.filePath(QStringLiteral("data"))));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(work.filePath(QStringLiteral("config"))));
    qputenv("PIXTALLY_HOME", QFile::encodeName(work.filePath(QStringLiteral("pixtally"))));
}

// The main window as the operator sees it, answering its questions from a script.
struct BenchWindow
{
    BenchWindow()
    {
        window->resize(1000, 700);
        window->show();
        QCoreApplication::processEvents();
    }
    // The window owns its prompter; the reference stays with the object.
    std::unique_ptr<test::ScriptedPrompter> scripted = std::make_unique<test::ScriptedPrompter>();
    test::ScriptedPrompter &prompter = *scripted;
    std::unique_ptr<MainWindow> window = std::make_unique<MainWindow>(QString(), std::move(scripted));
};

int ImportOnly(const QString &listPath, int runs)
{
    QTemporaryDir work;
    UseWorkFolder(work);
    BenchWindow bench;
    test::ScriptedPrompter &prompter = bench.prompter;
    MainWindow &window = *bench.window;
    std::vector<double> times;
    for (int run = 0; run < runs; ++run) {
        prompter.fileAnswers.enqueue(listPath);
        if (window.table().rowCount() > 0)
            prompter.yesNoAnswers.enqueue(true); // the rows on screen are replaced
        times.push_back(TimeStep([&] { window.actions().importList->trigger(); }));
        std::printf("import list        %8.1f ms  %d rows\n", times.back(), window.table().rowCount());
    }
    std::sort(times.begin(), times.end());
    std::printf("median             %8.1f ms of %d runs\n", times[times.size() / 2], runs);
    if (!prompter.shown.isEmpty())
        std::printf("messages: %s\n", qPrintable(prompter.shown.join(QStringLiteral(" / "))));
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    if (argc > 2 && qstrcmp(argv[1], "--import") == 0)
        return ImportOnly(QString::fromLocal8Bit(argv[2]), std::max(1, argc > 3 ? std::atoi(argv[3]) : 5));
    const int rows = argc > 1 ? std::atoi(argv[1]) : 100000;
    const QString base = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QDir::tempPath();
    const QString corpus = QStringLiteral("%1/pixtally-load-%2").arg(base).arg(rows);
    if (!MakeCorpus(corpus, rows)) {
        std::fprintf(stderr, "cannot make %s\n", qPrintable(corpus));
        return 1;
    }
    QTemporaryDir work(base + QStringLiteral("/pixtally-load-XXXXXX"));
    UseWorkFolder(work);
    const QString oneImage = work.filePath(QStringLiteral("one"));
    QDir().mkpath(oneImage);
    QFile::copy(corpus + QStringLiteral("-originals/original_0.jpg"), oneImage + QStringLiteral("/a.jpg"));

    BenchWindow bench;
    test::ScriptedPrompter &prompter = bench.prompter;
    MainWindow &window = *bench.window;
    ResultTable &table = window.table();
    ResultListView &list = *window.resultList();

    const double heapBefore = HeapMegabytes();
    StallMeter stalls;
    stalls.start();
    const double scanMs = TimeStep([&] { Scan(window, corpus); });
    const double longestGap = stalls.stop();
    const int scanned = table.rowCount();
    const double heapAfter = HeapMegabytes();
    std::printf("%d rows (%d images of %d distinct sizes)\n", scanned, rows, kDistinctImages);
    std::printf("scan               %8.1f ms  (%.1f us an image); longest gap between events %.1f ms, "
                "%d of %d timer ticks more than 50 ms apart\n",
                scanMs, scanMs * 1000 / std::max(scanned, 1), longestGap, stalls.longGaps(), stalls.ticks());
    std::printf("memory             %8.0f bytes a row (heap %.1f MB before the scan, %.1f MB after)\n",
                (heapAfter - heapBefore) * 1e6 / std::max(scanned, 1), heapBefore, heapAfter);

    // Each step is timed first, then what it left is told.
    const auto report = [](const char *name, double ms, const QString &after) {
        std::printf("%-18s %8.1f ms  %s\n", name, ms, qPrintable(after));
    };
    const auto rowCount = [&] { return QStringLiteral("%1 rows").arg(table.rowCount()); };
    double ms = 0;

    ms = TimeStep([&] { list.selectAll(); });
    report("select all", ms, QStringLiteral("%1 selected").arg(list.selectedRowPositions().size()));
    ms = TimeStep([&] { window.actions().copyRows->trigger(); });
    report("copy rows", ms,
           QStringLiteral("%1 MB as text")
               .arg(QGuiApplication::clipboard()->text().size() * 2 / 1e6, 0, 'f', 1));

    list.clearSelection();
    ms = TimeStep([&] {
        const int half = table.rowCount() / 2;
        list.selectionModel()->select(
            QItemSelection(table.index(0, 0), table.index(half - 1, table.columnCount() - 1)),
            QItemSelectionModel::Select | QItemSelectionModel::Rows);
        window.actions().deleteRows->trigger();
    });
    report("delete half", ms, rowCount());

    // Merging happens where a scan ends, over the whole list: one more image.
    window.actions().mergeSameSize->trigger();
    ms = TimeStep([&] { Scan(window, oneImage); });
    report("merge by size", ms, rowCount());
    window.actions().mergeSameSize->trigger();

    // A long list again for the remaining steps.
    prompter.yesNoAnswers.enqueue(true); // scan the folder again
    ms = TimeStep([&] { Scan(window, corpus); });
    report("scan again", ms, rowCount());

    // In the settings dialog, as the operator does it; the change itself is
    // timed apart from opening and closing the dialog.
    double unitChangeMs = 0;
    ms = TimeStep([&] {
        QTimer::singleShot(0, [&] {
            QWidget *dialog = QApplication::activeModalWidget();
            QComboBox *unit = dialog ? Child<QComboBox>(dialog, "unitBox") : nullptr;
            if (unit)
                unitChangeMs = TimeStep([&] {
                    // As when the operator picks the item from the list.
                    unit->setCurrentIndex(2);
                    Q_EMIT unit->activated(2);
                });
            if (dialog)
                Child<QAbstractButton>(dialog, "closeButton")->click();
        });
        window.actions().settings->trigger();
    });
    report("unit to inches", unitChangeMs,
           QStringLiteral("heading %1; with opening and closing the dialog %2 ms")
               .arg(table.columnHeading(3))
               .arg(ms, 0, 'f', 1));

    Child<QLineEdit>(&window, "unitPriceBox")->setText(QStringLiteral("38.50"));
    ms = TimeStep([&] { window.actions().applyToAllRows->trigger(); });
    report("price to all rows", ms, QStringLiteral("total %1").arg(table.totals().amount));

    // The recovery file follows the change within two seconds, written off
    // the window's thread: the window's longest stall while it is.
    const QString recovery = window.keeper().recoveryPath();
    const QDateTime writtenBefore = QFileInfo(recovery).lastModified();
    StallMeter recoveryStalls;
    recoveryStalls.start();
    QElapsedTimer waited;
    waited.start();
    while (QFileInfo(recovery).lastModified() == writtenBefore && waited.elapsed() < 10000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    QCoreApplication::processEvents(QEventLoop::AllEvents, 200);
    const double recoveryGap = recoveryStalls.stop();
    std::printf("recovery file      %8.1f ms after the change, %.1f MB; longest gap between events %.1f ms\n",
                double(waited.elapsed()), QFileInfo(recovery).size() / 1e6, recoveryGap);
    // The window's share of that write: the copy of the rows it hands over
    // (freed on the writer's thread).
    ListFile copy;
    ms = TimeStep([&] { copy = CopyListFile(table, list.columnWidths(), QString(), table.totals()); });
    report("copy for recovery", ms, rowCount());
    copy = ListFile();

    // Undo and redo of the steps above, newest first, then of 清空 and of
    // deleting half the rows. Each step moved, not copied, what it took out.
    QUndoStack &history = window.history().stack();
    // Each figure is taken before what it left is told.
    const auto timed = [&](const char *name, const std::function<void()> &step) {
        const double stepMs = TimeStep(step);
        report(name, stepMs, rowCount());
    };
    const auto undoRedo = [&](const char *undoName, const char *redoName) {
        timed(undoName, [&] { history.undo(); });
        timed(redoName, [&] { history.redo(); });
        history.undo();
    };
    undoRedo("undo 应用单价", "redo 应用单价");
    undoRedo("undo 更改设置", "redo 更改设置");
    // The memory 清空 and its undo leave beyond the table, measured from a
    // history that holds nothing else.
    history.clear();
    const double heapTableOnly = HeapMegabytes();
    timed("clear", [&] { window.actions().clearTable->trigger(); });
    timed("undo 清空", [&] { history.undo(); });
    const double clearUndoExtra = HeapMegabytes() - heapTableOnly;
    timed("redo 清空", [&] { history.redo(); });
    history.undo();
    std::printf("清空 + undo keeps %.2f MB beyond the table (%.3f of the table's %.1f MB)\n", clearUndoExtra,
                clearUndoExtra / (heapAfter - heapBefore), heapAfter - heapBefore);
    list.clearSelection();
    list.selectionModel()->select(QItemSelection(table.index(0, 0), table.index(table.rowCount() / 2 - 1, 0)),
                                  QItemSelectionModel::Select | QItemSelectionModel::Rows);
    window.actions().deleteRows->trigger();
    undoRedo("undo 删除 half", "redo 删除 half");
    report("history", 0, QStringLiteral("%1 steps, undo: %2").arg(history.count()).arg(history.undoText()));

    const QString listPath = work.filePath(QStringLiteral("load.vlf"));
    prompter.fileAnswers.enqueue(listPath);
    prompter.yesNoAnswers.enqueue(true); // save without a customer name
    ms = TimeStep([&] { window.actions().saveList->trigger(); });
    report("save list", ms, QStringLiteral("%1 MB").arg(QFileInfo(listPath).size() / 1e6, 0, 'f', 1));

    prompter.fileAnswers.enqueue(listPath);
    prompter.yesNoAnswers.enqueue(true); // the rows on screen are replaced
    ms = TimeStep([&] { window.actions().importList->trigger(); });
    report("import list", ms, rowCount());

    if (!prompter.shown.isEmpty())
        std::printf("messages: %s\n", qPrintable(prompter.shown.join(QStringLiteral(" / "))));
    return 0;
}
