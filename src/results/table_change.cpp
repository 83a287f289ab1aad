#include "results/table_change.h"

#include <algorithm>

namespace pixtally {

TableChange::TableChange() = default;
TableChange::~TableChange() = default;
TableChange::TableChange(TableChange &&) noexcept = default;
TableChange &TableChange::operator=(TableChange &&) noexcept = default;

void TableChange::noteCell(int row, int column, QString oldText)
{
    if (steps_.empty() || !std::holds_alternative<Cells>(steps_.back()))
        steps_.emplace_back(Cells{});
    std::get<Cells>(steps_.back()).texts.push_back(CellText{row, column, std::move(oldText)});
}

void TableChange::noteAppended(int first, int count)
{
    // A scan appends its rows in many slices: one record for the lot.
    if (!steps_.empty()) {
        if (auto *last = std::get_if<Appended>(&steps_.back()); last && last->first + last->count == first) {
            last->count += count;
            return;
        }
    }
    steps_.emplace_back(Appended{first, count, {}});
}

void TableChange::noteRemoved(std::vector<int> positions, std::vector<std::unique_ptr<ResultRow>> rows)
{
    steps_.emplace_back(Removed{std::move(positions), std::move(rows)});
}

void TableChange::noteTotals(const Totals &oldTotals)
{
    steps_.emplace_back(TotalsSwap{oldTotals});
}

void TableChange::noteMarks(QHash<int, QRgb> oldMarks)
{
    steps_.emplace_back(MarksSwap{std::move(oldMarks)});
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

void TableChange::swapShown(ResultTable &table, MarksSwap &marks)
{
    QHash<int, QRgb> shown = table.rowColours_;
    table.replaceRowColours(std::move(marks.marks));
    marks.marks = std::move(shown);
}

void TableChange::undo(ResultTable &table)
{
    for (auto step = steps_.rbegin(); step != steps_.rend(); ++step) {
        std::visit(
            [&table](auto &s) {
                using S = std::decay_t<decltype(s)>;
                if constexpr (std::is_same_v<S, Cells>) {
                    swapCells(table, s, true);
                } else if constexpr (std::is_same_v<S, Appended>) {
                    if (table.rowCount() == s.first + s.count)
                        s.rows = table.takeLastRows(s.count);
                } else if constexpr (std::is_same_v<S, Removed>) {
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
}

void TableChange::redo(ResultTable &table)
{
    for (Step &step : steps_) {
        std::visit(
            [&table](auto &s) {
                using S = std::decay_t<decltype(s)>;
                if constexpr (std::is_same_v<S, Cells>) {
                    swapCells(table, s, false);
                } else if constexpr (std::is_same_v<S, Appended>) {
                    if (table.rowCount() == s.first)
                        table.appendRowPointers(std::move(s.rows));
                    s.rows.clear();
                } else if constexpr (std::is_same_v<S, Removed>) {
                    if (!s.positions.empty() && s.positions.back() < table.rowCount())
                        s.rows = table.takeRows(s.positions);
                } else {
                    swapShown(table, s);
                }
            },
            step);
    }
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
