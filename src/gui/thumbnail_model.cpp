/*
 * Keeps the listed names with one pixmap slot per name. setNames starts a listing, appendNames
 * grows it, and setCell fills slots as cells arrive, counting newly filled ones in made_. data
 * serves each name; while pictures are shown it also serves the cell, or a transparent blank of
 * the cell size while the slot is empty.
 */
#include "gui/thumbnail_model.h"

namespace pixtally {

ThumbnailModel::ThumbnailModel(QObject *parent) : QAbstractListModel(parent) {}

void ThumbnailModel::setNames(const QStringList &names, QSize cell)
{
    beginResetModel();
    names_ = names;
    // Every slot starts null, which data and setCell both read as a cell not yet made.
    cells_.assign(std::size_t(names.size()), QPixmap());
    // The blank is remade only when the cell size changes, or on the first listing while it is
    // still null.
    if (cell != cell_ || blank_.isNull()) {
        cell_ = cell;
        blank_ = QPixmap(cell);
        blank_.fill(Qt::transparent);
    }
    made_ = 0;
    endResetModel();
}

void ThumbnailModel::appendNames(const QStringList &names)
{
    if (names.isEmpty())
        return;
    const int first = int(names_.size());
    beginInsertRows(QModelIndex(), first, first + int(names.size()) - 1);
    names_.append(names);
    cells_.resize(std::size_t(names_.size()));
    endInsertRows();
}

void ThumbnailModel::setCell(int row, const QImage &cell)
{
    // A cell whose size is not the current cell size is dropped, as is a row outside the slots.
    if (row < 0 || row >= int(cells_.size()) || cell.size() != cell_)
        return;
    QPixmap &slot = cells_[std::size_t(row)];
    // made_ counts only slots filled for the first time, so a cell replaced later is not counted
    // twice.
    if (slot.isNull())
        ++made_;
    slot = QPixmap::fromImage(cell);
    const QModelIndex changed = index(row);
    Q_EMIT dataChanged(changed, changed, {Qt::DecorationRole});
}

QPixmap ThumbnailModel::cell(int row) const
{
    return row >= 0 && row < int(cells_.size()) ? cells_[std::size_t(row)] : QPixmap();
}

void ThumbnailModel::setShowPictures(bool show)
{
    if (show == showPictures_)
        return;
    showPictures_ = show;
    if (!names_.isEmpty())
        Q_EMIT dataChanged(index(0), index(int(names_.size()) - 1), {Qt::DecorationRole});
}

int ThumbnailModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(names_.size());
}

QVariant ThumbnailModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= int(names_.size()))
        return {};
    switch (role) {
    case Qt::DisplayRole:
        return names_[index.row()];
    case Qt::DecorationRole: {
        if (!showPictures_)
            return {};
        const QPixmap &cell = cells_[std::size_t(index.row())];
        return cell.isNull() ? blank_ : cell;
    }
    default:
        return {};
    }
}

Qt::ItemFlags ThumbnailModel::flags(const QModelIndex &index) const
{
    return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren
                           : Qt::NoItemFlags;
}

} // namespace pixtally
