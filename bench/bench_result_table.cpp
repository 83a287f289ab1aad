// Measures the result list at scale: the memory one row costs and the time of
// appending rows the way a scan does, of the totals, of recomputing every row
// after a change of unit, of merging and of deleting scattered rows.
//
//   bench_result_table [rows]        (default 100000)
//
// Prints one line per figure. Times are wall-clock on whatever else the
// machine is doing; run it a few times.

#include "results/result_table.h"
#include "results/row_arithmetic.h"
#include "results/row_editing.h"
#include "results/row_merging.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <malloc.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <vector>

using namespace pixtally;

namespace {

size_t HeapInUse()
{
    malloc_trim(0);
    return mallinfo2().uordblks;
}

// Camera and scanner sizes as a print shop sees them: a handful of formats,
// each at a couple of resolutions.
ImageProperties Image(int i)
{
    static const int sizes[][3] = {{6000, 4000, 300}, {4000, 6000, 300}, {5472, 3648, 72},  {4032, 3024, 72},
                                   {3000, 2000, 300}, {1200, 1800, 300}, {2480, 3508, 300}, {1920, 1080, 96},
                                   {640, 480, 96},    {7360, 4912, 240}, {3508, 4961, 300}, {800, 600, 72}};
    const auto &size = sizes[i % (sizeof sizes / sizeof sizes[0])];
    ImageProperties image;
    image.pixelWidth = size[0];
    image.pixelHeight = size[1];
    image.resolution = size[2];
    image.colorDepth = 24;
    image.widthCm = size[0] / double(size[2]) * 2.54;
    image.heightCm = size[1] / double(size[2]) * 2.54;
    image.areaM2 = image.widthCm * image.heightCm / 10000;
    return image;
}

// The rows of a scan, in the batches it appends: one folder-name and
// folder-path text per folder, one price text per scan.
std::vector<std::vector<ResultRow>> ScanRows(int rows, const Settings &settings)
{
    const int filesPerFolder = 200;
    const int batch = 256;
    const QString price = QStringLiteral("50.00");
    QString folderName;
    QString folderPath;
    std::vector<std::vector<ResultRow>> batches;
    for (int i = 0; i < rows; ++i) {
        if (i % filesPerFolder == 0) {
            folderName = QStringLiteral("客户%1").arg(i / filesPerFolder, 4, 10, QLatin1Char('0'));
            folderPath = QStringLiteral("/home/operator/图片/2024 订单/") + folderName;
        }
        if (i % batch == 0)
            batches.emplace_back();
        batches.back().push_back(MakeImageRow(i + 1, Image(i), folderName,
                                              QStringLiteral("IMG_%1.JPG").arg(i, 5, 10, QLatin1Char('0')),
                                              folderPath, price, settings));
    }
    return batches;
}

void Append(ResultTable &table, std::vector<std::vector<ResultRow>> batches)
{
    for (auto &batch : batches)
        table.appendRows(std::move(batch));
}

// Wall-clock and processor time of one step: on a shared machine the
// processor time is the steadier figure.
class Stopwatch
{
public:
    Stopwatch() { restart(); }
    void restart()
    {
        wall_.start();
        cpu_ = CpuNow();
    }
    void report(const char *what, int rows) const
    {
        const double wall = wall_.nsecsElapsed() / 1e6;
        const double cpu = (CpuNow() - cpu_) / 1e6;
        std::printf("%-34s %8.1f ms wall %8.1f ms cpu  (%.2f us/row cpu)\n", what, wall, cpu,
                    cpu * 1e3 / rows);
    }

private:
    static qint64 CpuNow()
    {
        timespec now;
        clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
        return qint64(now.tv_sec) * 1000000000 + now.tv_nsec;
    }
    QElapsedTimer wall_;
    qint64 cpu_ = 0;
};

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int rows = argc > 1 ? std::atoi(argv[1]) : 100000;

    Settings settings;
    settings.markLowResolution = true;
    ResultTable table(settings);

    const size_t heapBefore = HeapInUse();
    Stopwatch timer;
    auto batches = ScanRows(rows, settings);
    timer.report("MakeImageRow (the scan's share)", rows);
    timer.restart();
    Append(table, std::move(batches));
    timer.report("appendRows (batches of 256)", rows);
    const size_t heapAfter = HeapInUse();

    std::printf("rows                               %9d\n", rows);
    std::printf("heap per row                       %9.0f bytes\n", double(heapAfter - heapBefore) / rows);

    timer.restart();
    const Totals totals = table.updateTotals();
    timer.report("updateTotals (alert marks on)", rows);
    std::printf("heap per row with alert marks      %9.0f bytes\n", double(HeapInUse() - heapBefore) / rows);
    std::printf("  totals: %s files, %s m2, %s\n", qPrintable(totals.files), qPrintable(totals.area),
                qPrintable(totals.amount));

    settings.lengthUnit = LengthUnit::Inch;
    timer.restart();
    RecomputeAllRows(table);
    timer.report("RecomputeAllRows (to inches)", rows);

    settings.lengthUnit = LengthUnit::Centimetre;
    timer.restart();
    RecomputeAllRows(table);
    timer.report("RecomputeAllRows (back to cm)", rows);
    std::printf("heap per row after recomputing     %9.0f bytes\n", double(HeapInUse() - heapBefore) / rows);

    timer.restart();
    ApplyPriceToAllRows(table, QStringLiteral("45"));
    timer.report("ApplyPriceToAllRows", rows);

    QList<int> scattered;
    for (int i = 0; i < table.rowCount(); i += 3)
        scattered.append(i);
    timer.restart();
    DeleteSelectedRows(table, scattered);
    timer.report("DeleteSelectedRows (every third)", rows);

    ResultTable fresh(settings);
    Append(fresh, ScanRows(rows, settings));
    timer.restart();
    MergeSameSize(fresh);
    timer.report("MergeSameSize (fresh table)", rows);
    std::printf("  %d rows -> %d\n", rows, fresh.rowCount());

    const int beforeMerge = table.rowCount();
    timer.restart();
    MergeSameSizeSameFolder(table);
    timer.report("MergeSameSizeSameFolder", beforeMerge);
    std::printf("  %d rows -> %d\n", beforeMerge, table.rowCount());

    const int beforeSizeMerge = table.rowCount();
    timer.restart();
    MergeSameSize(table);
    timer.report("MergeSameSize", beforeSizeMerge);
    std::printf("  %d rows -> %d\n", beforeSizeMerge, table.rowCount());
    return 0;
}
