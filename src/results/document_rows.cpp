/*
 * Turns a document's measured pages into result rows, one per distinct printed size. Each page
 * first becomes a sized row. A page matching an earlier size by HaveSameSize is counted into that
 * group, and a group of more than one page becomes a quantity row.
 */
#include "results/document_rows.h"

#include "common/numbers.h"
#include "results/row_arithmetic.h"
#include "results/row_merging.h"

#include <algorithm>

namespace pixtally {

std::vector<ResultRow> MakeDocumentRows(int firstNumber, const std::vector<DocumentPage> &pages,
                                        const QString &folderName, const QString &fileName,
                                        const QString &folderPath, const QString &unitPrice,
                                        const Settings &settings)
{
    // Each size's first page, its number of pages and its last page, whose
    // area a merge takes.
    struct SizeGroup
    {
        ResultRow first;
        int pages = 0;
        ResultRow last;
    };
    std::vector<SizeGroup> groups;
    for (const DocumentPage &page : pages) {
        // The number is the group count so far, so only a new size takes the next number: pages
        // sized A, B, A give rows numbered firstNumber and firstNumber+1.
        ResultRow row = MakeSizedRow(firstNumber + int(groups.size()), page.widthCm, page.heightCm,
                                     folderName, fileName, folderPath, unitPrice, settings);
        auto group = std::find_if(groups.begin(), groups.end(),
                                  [&](const SizeGroup &g) { return HaveSameSize(g.first, row); });
        if (group == groups.end()) {
            groups.push_back(SizeGroup{row, 1, row});
            continue;
        }
        ++group->pages;
        group->last = std::move(row);
    }

    std::vector<ResultRow> rows;
    rows.reserve(groups.size());
    for (SizeGroup &group : groups) {
        // A single-page group keeps its row as built; a larger one passes its page count and the
        // last page's parsed area.
        if (group.pages > 1)
            SetQuantityOfPieces(group.first, group.pages, ParseNumber(group.last[ColumnArea]), settings);
        rows.push_back(std::move(group.first));
    }
    return rows;
}

} // namespace pixtally
