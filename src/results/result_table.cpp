/*
 * Holds the result list as heap-allocated rows of cell texts and serves them to Qt views together
 * with the headings, the totals line and per-row background colours. Each change goes through
 * setCell, appendRows, deleteRows, rewriteRows, renumberRows or setTotals. While a recorder is
 * set, the old state is handed to it before the change is made. takeRows, putRows,
 * appendRowPointers and takeLastRows move row pointers without recording; they tell the views
 * either run by run or by one model reset. Totals and alert marks are recomputed from the cell
 * texts and the settings record at the moment of each call.
 */
#include "results/result_table.h"

#include "common/numbers.h"
#include "results/table_change.h"

#include <QSet>

#include <algorithm>
#include <array>
#include <numeric>

namespace pixtally {

namespace {

// Beyond this many separate runs of rows, a deletion rebuilds the list in one
// pass instead of telling the views run by run: each run would move every row
// behind it once more.
constexpr int kMaxRunsRemovedOneByOne = 16;

// A static empty string lets cell() return a reference even for reads outside the table.
const QString &EmptyText()
{
    static const QString empty;
    return empty;
}

// The texts a column was last given, for finding most cells' shared string
// without hashing them: a folder's images repeat a handful of sizes, prices
// and depths.
class RecentTexts
{
public:
    const QString *find(const QString &text) const
    {
        for (const QString &recent : texts_) {
            // Sizes are compared first as a cheap way to reject most texts; only 8 entries are
            // ever scanned.
            if (recent.size() == text.size() && recent == text)
                return &recent;
        }
        return nullptr;
    }
    void add(const QString &text)
    {
        texts_[next_] = text;
        // A ring of 8: the ninth text added overwrites slot 0, the oldest.
        next_ = (next_ + 1) % texts_.size();
    }

private:
    std::array<QString, 8> texts_;
    size_t next_ = 0;
};

// Images of one folder mostly share their size, resolution, depth, area,
// price and folder texts. Equal texts within a batch are made one shared
// string, which more than halves what such a row costs. Row numbers and file
// names differ from row to row and are left alone.
void ShareEqualTexts(std::vector<ResultRow> &rows)
{
    // With a single row there is nothing to share.
    if (rows.size() < 2)
        return;
    // One set serves the whole batch and all columns, so equal texts in different columns share
    // too.
    QSet<QString> seen;
    std::array<RecentTexts, kResultColumnCount> recent;
    for (ResultRow &row : rows) {
        // Starts after the row number column. File names are skipped inside the loop.
        for (int column = ColumnFolderName; column < kResultColumnCount; ++column) {
            QString &cell = row[column];
            if (column == ColumnFileName || cell.isEmpty())
                continue;
            if (const QString *shared = recent[column].find(cell)) {
                // Assigning the stored QString makes this cell share its data instead of keeping
                // its own copy.
                cell = *shared;
                continue;
            }
            const auto found = seen.constFind(cell);
            if (found == seen.cend())
                seen.insert(cell);
            else
                cell = *found;
            // The shared copy enters the column's recent ring, so the next rows with this text
            // take the cheap path.
            recent[column].add(cell);
        }
    }
}

} // namespace

QList<int> ValidRowPositions(QList<int> positions, int rowCount)
{
    // For example, {5, -1, 2, 5, 9} with 6 rows becomes {2, 5}.
    positions.removeIf([rowCount](int p) { return p < 0 || p >= rowCount; });
    std::sort(positions.begin(), positions.end());
    positions.erase(std::unique(positions.begin(), positions.end()), positions.end());
    return positions;
}

ResultTable::ResultTable(const Settings &settings, QObject *parent)
    : QAbstractTableModel(parent), settings_(&settings), headings_(DefaultColumnHeadings(settings.lengthUnit))
{
}

ResultTable::~ResultTable() = default;

int ResultTable::rowCount(const QModelIndex &parent) const
{
    // A flat table: any valid parent has no children.
    return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

int ResultTable::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : kResultColumnCount;
}

QVariant ResultTable::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || !isCell(index.row(), index.column()))
        return {};
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        return (*rows_[index.row()])[index.column()];
    case Qt::BackgroundRole: {
        const QColor colour = rowColour(index.row());
        // With no stored colour an empty variant is returned, so the view paints its default
        // background.
        return colour.isValid() ? QVariant(colour) : QVariant();
    }
    default:
        return {};
    }
}

QVariant ResultTable::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Only horizontal display headings are answered.
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 ||
        section >= kResultColumnCount)
        return {};
    return headings_[section];
}

Qt::ItemFlags ResultTable::flags(const QModelIndex &index) const
{
    Qt::ItemFlags result = QAbstractTableModel::flags(index);
    // The editable flag is added only for the columns IsEditableColumn accepts.
    if (index.isValid() && IsEditableColumn(index.column()))
        result |= Qt::ItemIsEditable;
    return result;
}

bool ResultTable::isCell(int row, int column) const
{
    return row >= 0 && row < rowCount() && column >= 0 && column < kResultColumnCount;
}

const QString &ResultTable::cell(int row, int column) const
{
    return isCell(row, column) ? (*rows_[row])[column] : EmptyText();
}

void ResultTable::setCell(int row, int column, const QString &text)
{
    if (!isCell(row, column))
        return;
    QString &stored = (*rows_[row])[column];
    // Only while recording is an unchanged text skipped; without a recorder, an equal text still
    // emits dataChanged.
    if (recorder_) {
        if (stored == text)
            return;
        // The old text is recorded before it is overwritten.
        recorder_->recordCell(row, column, stored);
    }
    stored = text;
    const QModelIndex changed = index(row, column);
    Q_EMIT dataChanged(changed, changed, {Qt::DisplayRole, Qt::EditRole});
}

int ResultTable::appendRow(const QString &firstCell)
{
    ResultRow row;
    row[ColumnNumber] = firstCell;
    std::vector<ResultRow> one;
    one.push_back(std::move(row));
    appendRows(std::move(one));
    // The new row is always the last one.
    return rowCount() - 1;
}

void ResultTable::appendRows(std::vector<ResultRow> rows)
{
    if (rows.empty())
        return;
    // Texts are shared before the rows are wrapped in pointers.
    ShareEqualTexts(rows);
    RowPointers pointers;
    pointers.reserve(rows.size());
    for (ResultRow &row : rows)
        pointers.push_back(std::make_unique<ResultRow>(std::move(row)));
    const int first = rowCount();
    appendRowPointers(std::move(pointers));
    // rows.size() still counts the whole batch, because only its elements were moved out, not the
    // vector itself.
    if (recorder_)
        recorder_->recordAppended(first, static_cast<int>(rows.size()));
}

void ResultTable::appendRowPointers(RowPointers rows)
{
    if (rows.empty())
        return;
    const int first = rowCount();
    // The inserted range runs from the old row count to the new last row.
    beginInsertRows(QModelIndex(), first, first + static_cast<int>(rows.size()) - 1);
    // Grow geometrically: reserving just the batch would move every row
    // pointer once per batch.
    if (rows_.capacity() < rows_.size() + rows.size())
        rows_.reserve(std::max(rows_.size() + rows.size(), rows_.capacity() * 2));
    for (auto &row : rows)
        rows_.push_back(std::move(row));
    endInsertRows();
}

ResultTable::RowPointers ResultTable::takeLastRows(int count)
{
    // For example, 10 on a table of 4 rows takes all 4; a negative count takes none.
    count = std::clamp(count, 0, rowCount());
    RowPointers taken;
    if (count == 0)
        return taken;
    const int first = rowCount() - count;
    beginRemoveRows(QModelIndex(), first, rowCount() - 1);
    taken.reserve(size_t(count));
    // The pointers are moved out in order, and the resize then drops the empty slots that are
    // left.
    for (auto row = rows_.begin() + first; row != rows_.end(); ++row)
        taken.push_back(std::move(*row));
    rows_.resize(size_t(first));
    endRemoveRows();
    return taken;
}

void ResultTable::deleteRow(int position)
{
    deleteRows({position});
}

void ResultTable::deleteRows(QList<int> positions)
{
    // After this the positions are ascending, unique and inside the table, which takeRows and
    // RunsOf need.
    positions = ValidRowPositions(std::move(positions), rowCount());
    if (positions.isEmpty())
        return;
    // An ascending copy is kept so the recorder can put each row back where it stood.
    std::vector<int> ascending(positions.cbegin(), positions.cend());
    RowPointers taken = takeRows(ascending);
    if (recorder_)
        recorder_->recordRemoved(std::move(ascending), std::move(taken));
}

void ResultTable::deleteAllRows()
{
    if (rows_.empty())
        return;
    RowPointers taken;
    // Every row goes, so one reset replaces all removal notices; the swap leaves rows_ empty.
    beginResetModel();
    taken.swap(rows_);
    endResetModel();
    if (recorder_) {
        std::vector<int> positions(taken.size());
        // Positions 0 to n-1, so putting them back forms one run.
        std::iota(positions.begin(), positions.end(), 0);
        recorder_->recordRemoved(std::move(positions), std::move(taken));
    }
}

namespace {

// Runs of consecutive positions, as [first, last] pairs.
QList<std::pair<int, int>> RunsOf(const std::vector<int> &positions)
{
    // Expects ascending input. For example, {1, 2, 3, 7, 8} gives [1, 3] and [7, 8].
    QList<std::pair<int, int>> runs;
    for (int p : positions) {
        if (!runs.isEmpty() && runs.last().second + 1 == p)
            runs.last().second = p;
        else
            runs.append({p, p});
    }
    return runs;
}

} // namespace

ResultTable::RowPointers ResultTable::takeRows(const std::vector<int> &positions)
{
    // Sized to the number of positions and filled run by run from the back, so the taken rows end
    // up in ascending position order.
    RowPointers taken(positions.size());
    const QList<std::pair<int, int>> runs = RunsOf(positions);
    if (runs.size() <= kMaxRunsRemovedOneByOne) {
        // From the back, so the positions of the runs still to go stay valid;
        // the views may read each run's rows until they are told it goes.
        size_t end = taken.size();
        for (auto run = runs.crbegin(); run != runs.crend(); ++run) {
            const auto first = rows_.begin() + run->first;
            const auto last = rows_.begin() + run->second + 1;
            beginRemoveRows(QModelIndex(), run->first, run->second);
            // For {1, 2, 7}, run [7, 7] goes into slot 2 and run [1, 2] into slots 0 and 1.
            end -= size_t(run->second - run->first + 1);
            std::move(first, last, taken.begin() + qsizetype(end));
            // Erasing shifts only the rows behind this run, and the runs there have already been
            // taken.
            rows_.erase(first, last);
            endRemoveRows();
        }
        return taken;
    }

    // One compaction pass under a reset. It assumes ascending, valid positions, because next only
    // moves forward on a match.
    beginResetModel();
    auto next = positions.cbegin();
    auto into = taken.begin();
    size_t kept = 0;
    for (size_t i = 0; i < rows_.size(); ++i) {
        if (next != positions.cend() && size_t(*next) == i) {
            *into++ = std::move(rows_[i]);
            ++next;
        } else {
            rows_[kept++] = std::move(rows_[i]);
        }
    }
    // Drops the moved-from tail behind the kept rows.
    rows_.resize(kept);
    endResetModel();
    return taken;
}

void ResultTable::putRows(const std::vector<int> &positions, RowPointers rows)
{
    // The rows must come in the same order as the positions, as takeRows returns them.
    if (positions.empty())
        return;
    const QList<std::pair<int, int>> runs = RunsOf(positions);
    auto source = rows.begin();
    if (runs.size() <= kMaxRunsRemovedOneByOne) {
        // Ascending: each run's positions count the runs put back before it.
        for (const auto &[first, last] : runs) {
            beginInsertRows(QModelIndex(), first, last);
            // For {1, 2, 7} in a table of 5 rows: rows go in at 1 and 2, leaving 7 rows, then at
            // 7, leaving 8.
            rows_.insert(rows_.begin() + first, std::make_move_iterator(source),
                         std::make_move_iterator(source + (last - first + 1)));
            source += last - first + 1;
            endInsertRows();
        }
        return;
    }

    beginResetModel();
    RowPointers merged;
    merged.reserve(rows_.size() + rows.size());
    auto next = positions.cbegin();
    auto old = rows_.begin();
    // merged.size() is the position being filled. The loop stops once every old and returned row
    // has been placed.
    while (merged.size() < rows_.size() + rows.size()) {
        if (next != positions.cend() && size_t(*next) == merged.size()) {
            merged.push_back(std::move(*source++));
            ++next;
        } else {
            merged.push_back(std::move(*old++));
        }
    }
    rows_.swap(merged);
    endResetModel();
}

void ResultTable::rewriteRows(int first, int last,
                              const std::function<void(int position, ResultRow &row)> &rewrite)
{
    first = std::max(first, 0);
    // On an empty table last becomes -1, so the check below returns.
    last = std::min(last, rowCount() - 1);
    if (first > last)
        return;
    if (recorder_) {
        for (int position = first; position <= last; ++position) {
            ResultRow &row = *rows_[position];
            // The whole row is copied before the rewrite, so only the cells that actually changed
            // are recorded.
            const ResultRow before = row;
            rewrite(position, row);
            for (int column = 0; column < kResultColumnCount; ++column) {
                if (row[column] != before[column])
                    recorder_->recordCell(position, column, before[column]);
            }
        }
    } else {
        for (int position = first; position <= last; ++position)
            rewrite(position, *rows_[position]);
    }
    // One notice covers the whole block, including cells that did not change.
    Q_EMIT dataChanged(index(first, 0), index(last, kResultColumnCount - 1), {Qt::DisplayRole, Qt::EditRole});
}

QString ResultTable::columnHeading(int column) const
{
    return column >= 0 && column < kResultColumnCount ? headings_[column] : QString();
}

void ResultTable::setColumnHeading(int column, const QString &heading)
{
    // No signal is sent when the heading is unchanged.
    if (column < 0 || column >= kResultColumnCount || headings_[column] == heading)
        return;
    headings_[column] = heading;
    Q_EMIT headerDataChanged(Qt::Horizontal, column, column);
}

void ResultTable::applyUnitHeadings()
{
    // Reads the length unit from the settings at the moment of the call.
    setColumnHeading(ColumnWidth, WidthCaption(settings_->lengthUnit));
    setColumnHeading(ColumnHeight, HeightCaption(settings_->lengthUnit));
}

void ResultTable::renumberRows()
{
    if (rows_.empty())
        return;
    for (size_t i = 0; i < rows_.size(); ++i) {
        QString &number = (*rows_[i])[ColumnNumber];
        // For example, the row at index 0 should read "1".
        const QString wanted = QString::number(static_cast<int>(i) + 1);
        if (number != wanted) {
            // Only numbers that change are recorded. The notice below still covers the whole
            // column.
            if (recorder_)
                recorder_->recordCell(static_cast<int>(i), ColumnNumber, number);
            number = wanted;
        }
    }
    // The notice covers the whole number column, even when no number changed.
    Q_EMIT dataChanged(index(0, ColumnNumber), index(rowCount() - 1, ColumnNumber),
                       {Qt::DisplayRole, Qt::EditRole});
}

bool HasNoResolution(const ResultRow &row)
{
    // Both the pixel size and the resolution cell are empty, and both shown size cells hold text.
    return row[ColumnPixelSize].isEmpty() && row[ColumnResolution].isEmpty() && !row[ColumnWidth].isEmpty() &&
           !row[ColumnHeight].isEmpty();
}

QHash<int, QRgb> ResultTable::alertMarks() const
{
    QHash<int, QRgb> marks;
    if (!settings_->markLowResolution)
        return marks;
    // The threshold is a whole number and the resolution cell is shown
    // rounded; a row is marked only when strictly below.
    const double threshold = settings_->lowResolutionThreshold;
    // Every mark gets the same alert colour.
    const QRgb colour = alertColour().rgb();
    for (size_t i = 0; i < rows_.size(); ++i) {
        const ResultRow &row = *rows_[i];
        // The mark is made when the threshold exceeds the parsed resolution, that is, when the
        // resolution is strictly below it.
        if (!HasNoResolution(row) && threshold > ParseNumber(row[ColumnResolution]))
            marks.insert(static_cast<int>(i), colour);
    }
    return marks;
}

Totals ResultTable::updateTotals()
{
    // Sums of the values as shown, so the totals agree with the cells the
    // operator reads.
    double quantity = 0;
    double area = 0;
    double amount = 0;
    for (const auto &row : rows_) {
        quantity += ParseNumber((*row)[ColumnQuantity]);
        area += ParseNumber((*row)[ColumnArea]);
        amount += ParseNumber((*row)[ColumnAmount]);
    }
    // The alert marks are rebuilt every time the totals are.
    replaceRowColours(alertMarks());
    // The quantity is shown with no decimals; area and amount use the decimals from the settings.
    setTotals(Totals{FormatFixed(quantity, 0), FormatArea(area, settings_->areaDecimals),
                     FormatAmount(amount, settings_->amountDecimals)});
    return totals_;
}

void ResultTable::updateAlertMarks()
{
    replaceRowColours(alertMarks());
}

void ResultTable::announceRows(int first, int last)
{
    first = std::max(first, 0);
    last = std::min(last, rowCount() - 1);
    // The range is clamped to the table, and nothing is sent when it is empty.
    if (first <= last)
        Q_EMIT dataChanged(index(first, 0), index(last, kResultColumnCount - 1),
                           {Qt::DisplayRole, Qt::EditRole});
}

void ResultTable::setTotals(const Totals &totals)
{
    // The old totals are recorded only when they differ; the signal is sent every time.
    if (recorder_ && totals != totals_)
        recorder_->recordTotals(totals_);
    totals_ = totals;
    Q_EMIT totalsChanged(totals_);
}

void ResultTable::setRowColour(int position, const QColor &colour)
{
    // The colour is stored even for a position outside the table, but a repaint is asked for only
    // inside it.
    rowColours_.insert(position, colour.rgb());
    if (position >= 0 && position < rowCount())
        Q_EMIT dataChanged(index(position, 0), index(position, kResultColumnCount - 1), {Qt::BackgroundRole});
}

void ResultTable::clearRowColours()
{
    replaceRowColours({});
}

QColor ResultTable::rowColour(int position) const
{
    const auto found = rowColours_.constFind(position);
    // A missing entry gives an invalid QColor.
    return found == rowColours_.cend() ? QColor() : QColor(*found);
}

void ResultTable::replaceRowColours(QHash<int, QRgb> colours)
{
    // A repaint is needed only if the old or the new map has marks, so clearing an already empty
    // map sends nothing.
    const bool repaint = !rowColours_.isEmpty() || !colours.isEmpty();
    rowColours_ = std::move(colours);
    if (repaint && !rows_.empty())
        Q_EMIT dataChanged(index(0, 0), index(rowCount() - 1, kResultColumnCount - 1), {Qt::BackgroundRole});
}

} // namespace pixtally
