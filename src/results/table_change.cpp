/*
 * Records an undo entry as a list of steps filled by the table while a TableChangeRecording has
 * installed this change as its recorder. Each step holds changed cells, an appended range, removed
 * rows or old totals. Undo replays the steps backwards and redo forwards; each step swaps what it
 * holds with what the table holds, so one record serves both directions. bytes_ follows the texts
 * and rows held outside the table.
 */
#include "results/table_change.h"

#include <algorithm>

namespace pixtally {

TableChange::TableChange() = default;
TableChange::~TableChange() = default;
TableChange::TableChange(TableChange &&) noexcept = default;
TableChange &TableChange::operator=(TableChange &&) noexcept = default;

namespace {

// A text's share of memory: its characters and the string's own bookkeeping.
qint64 TextBytes(const QString &text)
{
    // For a text of capacity 10 this is sizeof(QString) + 32 + 20 bytes, since a QChar is two
    // bytes.
    return qint64(sizeof(QString)) + 32 + text.capacity() * qint64(sizeof(QChar));
}

} // namespace

qint64 TableChange::RowsBytes(const std::vector<std::unique_ptr<ResultRow>> &rows)
{
    qint64 bytes = 0;
    for (const auto &row : rows) {
        bytes += qint64(sizeof(ResultRow));
        for (const QString &cell : *row)
            bytes += TextBytes(cell);
    }
    return bytes;
}

void TableChange::recordCell(int row, int column, QString oldText)
{
    // The old text is counted once, here; later swaps exchange texts without adjusting the count.
    bytes_ += qint64(sizeof(CellText)) + TextBytes(oldText);
    // Consecutive cell writes share one Cells step, and an append, removal or totals step in
    // between starts a new one, so replay keeps the order of mixed changes.
    if (steps_.empty() || !std::holds_alternative<Cells>(steps_.back()))
        steps_.emplace_back(Cells{});
    std::get<Cells>(steps_.back()).texts.push_back(CellText{row, column, std::move(oldText)});
}

void TableChange::recordAppended(int first, int count)
{
    // A scan appends its rows in many slices: one record for the lot.
    if (!steps_.empty()) {
        // Slices are joined only when the new one starts where the last one ends: {first 10, count
        // 5} followed by 15 and 3 becomes {10, 8}. Nothing is counted, because appended rows stay
        // in the table.
        if (auto *last = std::get_if<Appended>(&steps_.back()); last && last->first + last->count == first) {
            last->count += count;
            return;
        }
    }
    steps_.emplace_back(Appended{first, count, {}});
}

void TableChange::recordRemoved(std::vector<int> positions, std::vector<std::unique_ptr<ResultRow>> rows)
{
    bytes_ += RowsBytes(rows) + qint64(positions.size() * sizeof(int));
    steps_.emplace_back(Removed{std::move(positions), std::move(rows)});
}

void TableChange::recordTotals(const Totals &oldTotals)
{
    steps_.emplace_back(TotalsSwap{oldTotals});
}

void TableChange::swapCells(ResultTable &table, Cells &cells, bool backwards)
{
    if (cells.texts.empty())
        return;
    int first = table.rowCount();
    int last = -1;
    const auto swapOne = [&](CellText &cell) {
        if (cell.row < 0 || cell.row >= table.rowCount())
            return;
        // The swap leaves the table's current text in the record, which is what the opposite
        // direction puts back.
        std::swap((*table.rows_[size_t(cell.row)])[cell.column], cell.text);
        first = std::min(first, cell.row);
        last = std::max(last, cell.row);
    };
    // A cell written twice in one record comes back through its texts in
    // the opposite order.
    if (backwards)
        std::for_each(cells.texts.rbegin(), cells.texts.rend(), swapOne);
    else
        std::for_each(cells.texts.begin(), cells.texts.end(), swapOne);
    table.announceRows(first, last);
}

void TableChange::swapShown(ResultTable &table, TotalsSwap &totals)
{
    const Totals shown = table.totals();
    table.setTotals(totals.totals);
    totals.totals = shown;
}

void TableChange::undo(ResultTable &table)
{
    // Steps run backwards, so each one meets the table as the step after it left it.
    for (auto step = steps_.rbegin(); step != steps_.rend(); ++step) {
        std::visit(
            [this, &table](auto &s) {
                using S = std::decay_t<decltype(s)>;
                if constexpr (std::is_same_v<S, Cells>) {
                    swapCells(table, s, true);
                } else if constexpr (std::is_same_v<S, Appended>) {
                    // Rows are taken back only when the table still ends where the append ended;
                    // otherwise the step holds nothing and redo appends nothing.
                    if (table.rowCount() == s.first + s.count) {
                        s.rows = table.takeLastRows(s.count);
                        bytes_ += RowsBytes(s.rows);
                    }
                } else if constexpr (std::is_same_v<S, Removed>) {
                    bytes_ -= RowsBytes(s.rows);
                    // After reinsertion the table has rowCount plus rows.size() rows, so the
                    // highest ascending position must fall below that: 5 rows with two removed
                    // from {1, 6} pass, since 6 < 7.
                    if (!s.positions.empty() &&
                        size_t(s.positions.back()) < size_t(table.rowCount()) + s.rows.size())
                        table.putRows(s.positions, std::move(s.rows));
                    s.rows.clear();
                } else {
                    swapShown(table, s);
                }
            },
            *step);
    }
    table.updateAlertMarks();
}

void TableChange::redo(ResultTable &table)
{
    for (Step &step : steps_) {
        std::visit(
            [this, &table](auto &s) {
                using S = std::decay_t<decltype(s)>;
                if constexpr (std::is_same_v<S, Cells>) {
                    swapCells(table, s, false);
                } else if constexpr (std::is_same_v<S, Appended>) {
                    bytes_ -= RowsBytes(s.rows);
                    if (table.rowCount() == s.first)
                        table.appendRowPointers(std::move(s.rows));
                    s.rows.clear();
                } else if constexpr (std::is_same_v<S, Removed>) {
                    // The largest position must lie in the table for every removed row to exist
                    // before the rows are taken again.
                    if (!s.positions.empty() && s.positions.back() < table.rowCount()) {
                        s.rows = table.takeRows(s.positions);
                        bytes_ += RowsBytes(s.rows);
                    }
                } else {
                    swapShown(table, s);
                }
            },
            step);
    }
    table.updateAlertMarks();
}

TableChangeRecording::TableChangeRecording(ResultTable &table, TableChange &change) : table_(table)
{
    table_.setRecorder(&change);
}

TableChangeRecording::~TableChangeRecording()
{
    table_.setRecorder(nullptr);
}

} // namespace pixtally
