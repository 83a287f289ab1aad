#include "results/row_merging.h"

#include "common/numbers.h"
#include "results/row_arithmetic.h"

#include <QHash>

#include <algorithm>

#include <vector>

namespace pixtally {

namespace {

// Two rows have the same size when their width and height texts are equal,
// directly or crosswise: the same unordered pair of texts. The folder path
// takes part only when merging within folders.
struct SizeKey
{
    QString first;
    QString second;
    QString folder;

    bool operator==(const SizeKey &) const = default;
};

size_t qHash(const SizeKey &key, size_t seed = 0)
{
    return qHashMulti(seed, key.first, key.second, key.folder);
}

// The integer at the start of a quantity cell, at least 1: a row always
// stands for one piece or more when it is folded into another.
unsigned FoldedQuantity(const ResultRow &row)
{
    return static_cast<unsigned>(std::max(1, ParseLeadingInt(row[ColumnQuantity])));
}

SizeKey KeyOf(const ResultRow &row, bool byFolder)
{
    const QString &width = row[ColumnWidth];
    const QString &height = row[ColumnHeight];
    const bool ordered = width <= height;
    return SizeKey{ordered ? width : height, ordered ? height : width,
                   byFolder ? row[ColumnFolderPath] : QString()};
}

Totals Merge(ResultTable &table, bool byFolder, const Settings &settings)
{
    const int count = table.rowCount();
    // Every row joins the earliest row of its size, which itself never joins
    // another: one pass over the rows finds each group in order.
    QHash<SizeKey, int> earliest;
    earliest.reserve(count);
    std::vector<unsigned> joined(count, 0);
    std::vector<int> lastJoined(count, -1);
    QList<int> folded;
    for (int i = 0; i < count; ++i) {
        // Positions are kept one-based so that 0 means "not seen yet".
        int &seen = earliest[KeyOf(table.row(i), byFolder)];
        if (seen == 0) {
            seen = i + 1;
            continue;
        }
        const int survivor = seen - 1;
        joined[survivor] += FoldedQuantity(table.row(i));
        lastJoined[survivor] = i;
        folded.append(i);
    }

    if (!folded.isEmpty()) {
        table.rewriteRows(0, count - 1, [&](int position, ResultRow &row) {
            if (joined[position] == 0)
                return;
            // Each row folded in adds its own quantity to the integer at the
            // start of the survivor's; the int wraps as the program's counters
            // always did.
            const int quantity = static_cast<int>(
                static_cast<unsigned>(ParseLeadingInt(row[ColumnQuantity])) + joined[position]);
            // Area and amount come from the piece of the last row folded in, as
            // each fold overwrites what the one before it wrote.
            const ResultRow &last = table.row(lastJoined[position]);
            SetQuantityOfPieces(row, quantity, ParseNumber(last[ColumnArea]) / FoldedQuantity(last),
                                settings);
        });
        table.deleteRows(folded);
    }
    table.renumberRows();
    return table.updateTotals();
}

} // namespace

void SetQuantityOfPieces(ResultRow &row, int quantity, double pieceArea, const Settings &settings)
{
    const double area = quantity * pieceArea;
    row[ColumnQuantity] = QString::number(quantity);
    row[ColumnArea] = FormatArea(area, settings.areaDecimals);
    row[ColumnAmount] = AmountCell(area, ParseNumber(row[ColumnUnitPrice]), settings.amountDecimals);
}

bool HaveSameSize(const ResultRow &a, const ResultRow &b)
{
    return KeyOf(a, false) == KeyOf(b, false);
}

Totals MergeSameSize(ResultTable &table, const Settings &settings)
{
    return Merge(table, false, settings);
}

Totals MergeSameSizeSameFolder(ResultTable &table, const Settings &settings)
{
    return Merge(table, true, settings);
}

Totals FinishBatch(ResultTable &table, const Settings &settings)
{
    if (settings.mergeSameSize)
        return MergeSameSize(table, settings);
    if (settings.mergeWithinFolder)
        return MergeSameSizeSameFolder(table, settings);
    return table.updateTotals();
}

void ToggleMergeOption(Settings &settings, MergeOption option)
{
    switch (option) {
    case MergeOption::SameSize:
        settings.mergeSameSize = !settings.mergeSameSize;
        settings.mergeWithinFolder = false;
        break;
    case MergeOption::WithinFolder:
        settings.mergeWithinFolder = !settings.mergeWithinFolder;
        settings.mergeSameSize = false;
        break;
    }
}

} // namespace pixtally
