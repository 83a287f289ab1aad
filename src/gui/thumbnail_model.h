#pragma once

#include <QAbstractListModel>
#include <QImage>
#include <QPixmap>
#include <QSize>
#include <QStringList>

#include <vector>

namespace pixtally {

// The thumbnail list's items: the file names of the folder listed, and for
// each the picture of its cell once it is made. It holds the cells and
// nothing more (no decoded picture). Cells arrive as images from the
// workers and become pixmaps here, on the user-interface thread.
class ThumbnailModel : public QAbstractListModel
{
    Q_OBJECT

public:
    explicit ThumbnailModel(QObject *parent = nullptr);

    // A new listing: the names known so far, every cell still empty.
    void setNames(const QStringList &names, QSize cell);
    // More names of the same listing, after those already held.
    void appendNames(const QStringList &names);
    QStringList names() const { return names_; }
    QString name(int row) const { return names_.value(row); }
    QSize cellSize() const { return cell_; }

    // The cell of one item; ignored when it is not of the current cell size.
    void setCell(int row, const QImage &cell);
    QPixmap cell(int row) const;
    int cellsMade() const { return made_; }

    // With pictures off the items show their names only (the list of names);
    // the cells made so far are kept and shown again when they are turned on.
    void setShowPictures(bool show);
    bool showsPictures() const { return showPictures_; }

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

private:
    QStringList names_;
    std::vector<QPixmap> cells_;
    QSize cell_;
    // Stands in for cells not yet made, so names do not move when they come.
    QPixmap blank_;
    int made_ = 0;
    bool showPictures_ = true;
};

} // namespace pixtally
