#pragma once

#include "results/result_columns.h"
#include "results/result_table.h"

#include <memory>
#include <variant>
#include <vector>

namespace pixtally {

// What one operation did to the result table, recorded while it ran, so it
// can be taken back and done again. It keeps only what changed: rows that
// left the table are moved in here, not copied; a rewritten cell keeps its
// old text only; the totals their old texts. Undo and redo replay the record
// against the table, which must be in the state the record left it in (the
// window's undo stack sees to that), then mark the rows for the alert
// setting as it is now, not as it was when the change was made.
class TableChange
{
public:
    TableChange();
    ~TableChange();
    TableChange(TableChange &&) noexcept;
    TableChange &operator=(TableChange &&) noexcept;

    bool isEmpty() const { return steps_.empty(); }
    // About how much memory the record holds now: the texts and rows it
    // keeps while they are out of the table.
    qint64 byteSize() const { return bytes_; }

    void undo(ResultTable &table);
    void redo(ResultTable &table);

    // Called by the table while it records into this change.
    void recordCell(int row, int column, QString oldText);
    void recordAppended(int first, int count);
    void recordRemoved(std::vector<int> positions, std::vector<std::unique_ptr<ResultRow>> rows);
    void recordTotals(const Totals &oldTotals);

private:
    // Each cell holds the text that is not in the table: the old one before
    // an undo, the new one after it; undo and redo swap.
    struct CellText
    {
        int row;
        int column;
        QString text;
    };
    struct Cells
    {
        std::vector<CellText> texts;
    };
    // Rows appended at [first, first + count); `rows` holds them while undone.
    struct Appended
    {
        int first;
        int count;
        std::vector<std::unique_ptr<ResultRow>> rows;
    };
    // Rows removed from the ascending `positions`; `rows` holds them while
    // they are out of the table.
    struct Removed
    {
        std::vector<int> positions;
        std::vector<std::unique_ptr<ResultRow>> rows;
    };
    struct TotalsSwap
    {
        Totals totals;
    };
    using Step = std::variant<Cells, Appended, Removed, TotalsSwap>;

    static void swapCells(ResultTable &table, Cells &cells, bool backwards);
    static void swapShown(ResultTable &table, TotalsSwap &totals);
    static qint64 RowsBytes(const std::vector<std::unique_ptr<ResultRow>> &rows);

    std::vector<Step> steps_;
    qint64 bytes_ = 0;
};

// Records every change made to `table` into `change` for as long as it
// lives. Recordings do not nest: a table records into one change at a time.
class TableChangeRecording
{
public:
    TableChangeRecording(ResultTable &table, TableChange &change);
    ~TableChangeRecording();
    TableChangeRecording(const TableChangeRecording &) = delete;
    TableChangeRecording &operator=(const TableChangeRecording &) = delete;

private:
    ResultTable &table_;
};

} // namespace pixtally
