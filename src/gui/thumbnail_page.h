#pragma once

#include "scan/scan_job.h"
#include "settings/settings.h"
#include "thumbnails/thumbnail_cache.h"
#include "thumbnails/thumbnail_loader.h"

#include <QFutureWatcher>
#include <QSize>
#include <QThreadPool>
#include <QTimer>
#include <QWidget>

class QCheckBox;
class QLabel;
class QListView;

namespace pixtally {

class FlatButton;
class MenuButton;
class ResultTable;
class ShellFolderTree;
class ThumbnailModel;

// The second tab page: the folder tree on the left, the images of the chosen
// folder as thumbnails on the right. The operator picks some (or all) and
// adds them to the result table, each file one row exactly as a scan would
// make it, the batch ending with the merge or totals step.
//
// The folder is read whole off the window's thread (the names keep the
// order of the listing), then handed over in batches, so the window never
// lays out ten thousand names at once; cells arrive once every name is there, as
// the workers make them, the visible ones first. Changing the folder or the
// cell size drops the work under way: no name or cell of an old listing lands
// in a new one.
class ThumbnailPage : public QWidget
{
    Q_OBJECT

public:
    // Rows are added to `table`.
    // Rows are added to `table` with the unit and merge options of `settings`,
    // read when they are added; both must outlive the page.
    ThumbnailPage(ResultTable &table, const Settings &settings, QWidget *parent = nullptr);
    ~ThumbnailPage() override;

    // Added rows are priced with the unit price as it stands when they are
    // added; the window keeps it current.
    void setUnitPrice(const QString &price) { unitPrice_ = price; }

    // Makes `folder` current and starts listing its images: the list empties
    // at once and fills as the names come, then their cells are made
    // (namesListed between the two). An empty path lists nothing.
    void listImageFiles(const QString &folder);
    bool isListing() const { return listing_ != nullptr; }
    QString currentFolder() const { return currentFolder_; }
    QStringList fileNames() const;
    QSize cellSize() const { return cell_; }

    // The icon-size menu (大图标, 中图标, 小图标) sets the cell size.
    void setCellSize(QSize cell);
    // 刷新: the current folder listed again.
    void refresh();
    // 全选: every item selected, the keyboard focus on the list.
    void selectAll();
    // 添加选中的图片 (also a double click): the selected files, in list order,
    // measured off the user-interface thread and added as rows.
    void addSelectedImages();
    bool isAdding() const { return adding_.isRunning(); }

    // The 缩略图 box: thumbnails, or a list of names.
    void setShowThumbnails(bool show);
    bool showsThumbnails() const;
    // Adding is refused while a scan is filling the table.
    void setAddingEnabled(bool enabled);

    // Selects the item whose file is `path` (the folder, "/", the name, as a
    // result row names its file) and shows it; nothing when none is.
    void selectFile(const QString &path);

    ShellFolderTree *folderTree() const { return tree_; }
    QListView *thumbnailList() const { return list_; }
    ThumbnailModel *thumbnailModel() const { return model_; }
    ThumbnailLoader &loader() { return loader_; }
    QString countText() const;

Q_SIGNALS:
    void showThumbnailsToggled(bool show);
    // A measured selection is about to become rows; imagesAdded follows.
    void aboutToAddImages();
    // A selection was measured and its rows added.
    void imagesAdded(int rows);
    // Every name of the current folder is in the list.
    void namesListed();
    // Every cell of the current listing was made.
    void cellsFinished();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void applyViewMode();
    void scheduleVisibleRange();
    void updateVisibleRange();
    void finishAdding();
    void takeNames(int firstBatch, int endBatch);
    void finishListing();
    void dropListing();
    void showCount();

    ResultTable &table_;
    const Settings &settings_;
    QString unitPrice_;
    ThumbnailCache cache_;
    ThumbnailLoader loader_;
    QString currentFolder_;
    // Reads folders; more than one thread, so that a slow folder left behind
    // (a network share) does not hold up the next one.
    QThreadPool listingPool_;
    // The listing under way, one watcher each: dropping a listing drops
    // whatever it had still to deliver.
    QFutureWatcher<QStringList> *listing_ = nullptr;
    QSize cell_;
    QTimer visibleTimer_;
    QThreadPool addPool_;
    QFutureWatcher<QList<ScannedImage>> adding_;
    bool addingEnabled_ = true;

    ShellFolderTree *tree_;
    FlatButton *addButton_;
    FlatButton *selectAllButton_;
    FlatButton *refreshButton_;
    MenuButton *sizeButton_;
    QLabel *countLabel_;
    QCheckBox *thumbnailsBox_;
    QListView *list_;
    ThumbnailModel *model_;
};

} // namespace pixtally
