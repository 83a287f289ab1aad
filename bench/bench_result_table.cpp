// Measures the result list at scale: the memory one row costs and the time of
// appending rows the way a scan does, of the totals, of recomputing every row
// after a change of unit, of merging and of deleting scattered rows.
//
//   bench_result_table [rows]        (default 100000)
//
// Prints one line per figure. Times are wall-clock on whatever else the
// machine is doing; run it a few times.

#include "results/row_editing.h"
#include "results/row_merging.h"
#include "table_rows.h"

#include <QCoreApplication>

#include <cstdlib>

using namespace pixtally;
using namespace pixtally::bench;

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
    RecomputeAllRows(table, settings);
    timer.report("RecomputeAllRows (to inches)", rows);

    settings.lengthUnit = LengthUnit::Centimetre;
    timer.restart();
    RecomputeAllRows(table, settings);
    timer.report("RecomputeAllRows (back to cm)", rows);
    std::printf("heap per row after recomputing     %9.0f bytes\n", double(HeapInUse() - heapBefore) / rows);

    timer.restart();
    ApplyPriceToAllRows(table, QStringLiteral("45"), settings.amountDecimals);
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
    MergeSameSize(fresh, settings);
    timer.report("MergeSameSize (fresh table)", rows);
    std::printf("  %d rows -> %d\n", rows, fresh.rowCount());

    const int beforeMerge = table.rowCount();
    timer.restart();
    MergeSameSizeSameFolder(table, settings);
    timer.report("MergeSameSizeSameFolder", beforeMerge);
    std::printf("  %d rows -> %d\n", beforeMerge, table.rowCount());

    const int beforeSizeMerge = table.rowCount();
    timer.restart();
    MergeSameSize(table, settings);
    timer.report("MergeSameSize", beforeSizeMerge);
    std::printf("  %d rows -> %d\n", beforeSizeMerge, table.rowCount());
    return 0;
}
