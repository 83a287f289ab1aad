#include "gui/thumbnail_page.h"

#include "gui/controls/flat_button.h"
#include "gui/controls/menu_button.h"
#include "gui/controls/theme_icon.h"
#include "gui/shell_folder_tree.h"
#include "gui/thumbnail_model.h"
#include "scan/selected_images.h"
#include "thumbnails/thumbnail_cell.h"
#include "thumbnails/thumbnail_listing.h"

#include <QAction>
#include <QCheckBox>
#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QScrollBar>
#include <QSplitter>
#include <QStyledItemDelegate>
#include <QVBoxLayout>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>

namespace pixtally {

namespace {

// Every item as large as its place in the grid: the cell and two lines of
// its name. Items all have the size of the first one (which keeps laying out
// a thousand of them quick), and a short first name would otherwise leave
// every other name one line.
class GridItemDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void setItemSize(QSize size) { size_ = size; }
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        return size_.isValid() ? size_ : QStyledItemDelegate::sizeHint(option, index);
    }

private:
    QSize size_;
};

} // namespace

ThumbnailPage::ThumbnailPage(ResultTable &table, const Settings &settings, QWidget *parent)
    : QWidget(parent), table_(table), settings_(settings), loader_(&cache_), cell_(kMediumThumbnailCell)
{
    addPool_.setMaxThreadCount(1);
    listingPool_.setMaxThreadCount(4);

    tree_ = new ShellFolderTree(this);
    tree_->setObjectName(QStringLiteral("folderTree"));
    connect(tree_, &ShellFolderTree::folderSelected, this, &ThumbnailPage::listImageFiles);

    addButton_ = new FlatButton(ThemeIcon("list-add", QStyle::SP_FileDialogNewFolder, this),
                                tr("添加选中的图片"), this);
    addButton_->setObjectName(QStringLiteral("addSelectedButton"));
    connect(addButton_, &FlatButton::clicked, this, &ThumbnailPage::addSelectedImages);

    selectAllButton_ =
        new FlatButton(ThemeIcon("edit-select-all", QStyle::SP_DialogYesButton, this), tr("全选"), this);
    selectAllButton_->setObjectName(QStringLiteral("selectAllButton"));
    connect(selectAllButton_, &FlatButton::clicked, this, &ThumbnailPage::selectAll);

    refreshButton_ =
        new FlatButton(ThemeIcon("view-refresh", QStyle::SP_BrowserReload, this), tr("刷新"), this);
    refreshButton_->setObjectName(QStringLiteral("refreshButton"));
    connect(refreshButton_, &FlatButton::clicked, this, &ThumbnailPage::refresh);

    sizeButton_ = new MenuButton(ThemeIcon("view-list-icons", QStyle::SP_FileDialogContentsView, this),
                                 QString(), this);
    sizeButton_->setObjectName(QStringLiteral("iconSizeButton"));
    auto *sizeMenu = new QMenu(sizeButton_);
    for (const auto &[cell, text] :
         {std::pair{kLargeThumbnailCell, tr("大图标")}, std::pair{kMediumThumbnailCell, tr("中图标")},
          std::pair{kSmallThumbnailCell, tr("小图标")}}) {
        connect(sizeMenu->addAction(text), &QAction::triggered, this, [this, cell] { setCellSize(cell); });
    }
    sizeButton_->setDropDownMenu(sizeMenu);

    countLabel_ = new QLabel(this);
    countLabel_->setObjectName(QStringLiteral("fileCountLabel"));
    auto *separator = new QFrame(this);
    separator->setFrameShape(QFrame::VLine);
    separator->setFrameShadow(QFrame::Sunken);

    thumbnailsBox_ = new QCheckBox(tr("缩略图"), this);
    thumbnailsBox_->setObjectName(QStringLiteral("thumbnailsBox"));
    thumbnailsBox_->setChecked(true);
    connect(thumbnailsBox_, &QCheckBox::toggled, this, [this](bool show) {
        applyViewMode();
        Q_EMIT showThumbnailsToggled(show);
    });

    model_ = new ThumbnailModel(this);
    list_ = new QListView(this);
    list_->setObjectName(QStringLiteral("thumbnailList"));
    list_->setModel(model_);
    list_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    list_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list_->setWordWrap(true);
    list_->setTextElideMode(Qt::ElideMiddle);
    list_->setItemDelegate(new GridItemDelegate(list_));
    // Ten thousand names are laid out a hundred at a time, between events.
    list_->setLayoutMode(QListView::Batched);
    connect(list_, &QListView::doubleClicked, this, &ThumbnailPage::addSelectedImages);

    // The visible cells are made first; the view tells which they are after
    // every layout, scroll and resize (coalesced).
    visibleTimer_.setSingleShot(true);
    visibleTimer_.setInterval(0);
    connect(&visibleTimer_, &QTimer::timeout, this, &ThumbnailPage::updateVisibleRange);
    connect(list_->verticalScrollBar(), &QScrollBar::valueChanged, this,
            &ThumbnailPage::scheduleVisibleRange);
    connect(list_->horizontalScrollBar(), &QScrollBar::valueChanged, this,
            &ThumbnailPage::scheduleVisibleRange);
    connect(list_->verticalScrollBar(), &QScrollBar::rangeChanged, this,
            &ThumbnailPage::scheduleVisibleRange);
    connect(model_, &QAbstractItemModel::modelReset, this, &ThumbnailPage::scheduleVisibleRange);
    list_->viewport()->installEventFilter(this);

    connect(&loader_, &ThumbnailLoader::cellReady, model_, &ThumbnailModel::setCell);
    connect(&loader_, &ThumbnailLoader::finished, this, &ThumbnailPage::cellsFinished);
    connect(&adding_, &QFutureWatcher<QList<ScannedImage>>::finished, this, &ThumbnailPage::finishAdding);

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(addButton_);
    buttons->addWidget(selectAllButton_);
    buttons->addStretch(1);
    buttons->addWidget(countLabel_);
    buttons->addWidget(separator);
    buttons->addWidget(refreshButton_);
    buttons->addWidget(sizeButton_);
    buttons->addWidget(thumbnailsBox_);

    auto *right = new QWidget(this);
    auto *rightLayout = new QVBoxLayout(right);
    rightLayout->setContentsMargins(0, 0, 0, 0);
    rightLayout->addLayout(buttons);
    rightLayout->addWidget(list_, 1);

    // The tree keeps its width when the page grows; the list takes the rest.
    auto *splitter = new QSplitter(Qt::Horizontal, this);
    splitter->addWidget(tree_);
    splitter->addWidget(right);
    splitter->setStretchFactor(0, 0);
    splitter->setStretchFactor(1, 1);
    splitter->setChildrenCollapsible(false);
    splitter->setSizes({220, 600});

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(splitter);

    applyViewMode();
    showCount();
}

ThumbnailPage::~ThumbnailPage()
{
    // Names still to come and queued and running cells are dropped before the
    // model goes away; the listing pool then waits for a folder still being read.
    dropListing();
    loader_.cancel();
}

QStringList ThumbnailPage::fileNames() const
{
    return model_->names();
}

QString ThumbnailPage::countText() const
{
    return countLabel_->text();
}

void ThumbnailPage::listImageFiles(const QString &folder)
{
    loader_.cancel();
    dropListing();
    currentFolder_ = folder;
    model_->setNames({}, cell_);
    showCount();
    // A new listing shows from its top; the view reports the exact range
    // once it is laid out.
    loader_.setVisibleRange(0, -1);
    listing_ = new QFutureWatcher<QStringList>(this);
    connect(listing_, &QFutureWatcherBase::resultsReadyAt, this, &ThumbnailPage::takeNames);
    connect(listing_, &QFutureWatcherBase::finished, this, &ThumbnailPage::finishListing);
    listing_->setFuture(ListThumbnailImagesInBatches(&listingPool_, folder));
}

void ThumbnailPage::takeNames(int firstBatch, int endBatch)
{
    // Whoever hears of new rows may start another listing: then this one's
    // batches stop here.
    const QFutureWatcher<QStringList> *watcher = listing_;
    const bool firstNames = model_->rowCount() == 0;
    for (int batch = firstBatch; batch < endBatch && listing_ == watcher; ++batch)
        model_->appendNames(watcher->resultAt(batch));
    showCount();
    if (firstNames && list_->isVisible()) {
        // The first names are shown now: a repaint posted instead waits
        // behind every event queued before it, and the cells of a warm cache
        // can keep that queue full for a good while.
        list_->doItemsLayout();
        list_->viewport()->repaint();
    }
}

void ThumbnailPage::finishListing()
{
    dropListing();
    loader_.start(currentFolder_, model_->names(), cell_);
    Q_EMIT namesListed();
}

void ThumbnailPage::dropListing()
{
    if (!listing_)
        return;
    // Its signals still queued are never delivered: the watcher goes, and
    // nothing listens to it until then.
    listing_->disconnect(this);
    listing_->cancel();
    listing_->deleteLater();
    listing_ = nullptr;
}

void ThumbnailPage::showCount()
{
    countLabel_->setText(tr("共%n个文件", nullptr, model_->rowCount()));
}

void ThumbnailPage::refresh()
{
    listImageFiles(currentFolder_);
}

void ThumbnailPage::setCellSize(QSize cell)
{
    loader_.cancel();
    cell_ = cell;
    applyViewMode();
    listImageFiles(currentFolder_);
}

void ThumbnailPage::applyViewMode()
{
    const bool pictures = thumbnailsBox_->isChecked();
    model_->setShowPictures(pictures);
    // Cells all have one size; names in the list of names each their own.
    list_->setUniformItemSizes(pictures);
    if (pictures) {
        list_->setViewMode(QListView::IconMode);
        // Set each time: once set, the view keeps them through mode changes.
        list_->setFlow(QListView::LeftToRight);
        list_->setWrapping(true);
        list_->setMovement(QListView::Static);
        list_->setIconSize(cell_);
        // Room for the cell and two lines of its name.
        const int textHeight = list_->fontMetrics().height() * 2 + 6;
        const QSize grid(std::max(cell_.width() + 16, 100), cell_.height() + textHeight);
        list_->setGridSize(grid);
        static_cast<GridItemDelegate *>(list_->itemDelegate())->setItemSize(grid - QSize(4, 2));
    } else {
        static_cast<GridItemDelegate *>(list_->itemDelegate())->setItemSize(QSize());
        list_->setViewMode(QListView::ListMode);
        list_->setFlow(QListView::TopToBottom);
        list_->setWrapping(true);
        list_->setIconSize(QSize());
        list_->setGridSize(QSize());
    }
    list_->setResizeMode(QListView::Adjust);
    scheduleVisibleRange();
}

void ThumbnailPage::setShowThumbnails(bool show)
{
    thumbnailsBox_->setChecked(show);
}

bool ThumbnailPage::showsThumbnails() const
{
    return thumbnailsBox_->isChecked();
}

void ThumbnailPage::setAddingEnabled(bool enabled)
{
    addingEnabled_ = enabled;
    addButton_->setEnabled(enabled);
}

void ThumbnailPage::selectAll()
{
    list_->clearSelection();
    list_->selectAll();
    list_->setFocus();
}

void ThumbnailPage::addSelectedImages()
{
    if (!addingEnabled_ || adding_.isRunning())
        return;
    QList<int> rows;
    const QModelIndexList selected = list_->selectionModel()->selectedIndexes();
    for (const QModelIndex &index : selected)
        rows.append(index.row());
    if (rows.isEmpty())
        return;
    std::sort(rows.begin(), rows.end());
    QStringList names;
    for (const int row : std::as_const(rows))
        names.append(model_->name(row));
    const QString folder = currentFolder_;
    addButton_->setEnabled(false);
    adding_.setFuture(
        QtConcurrent::run(&addPool_, [folder, names] { return MeasureSelectedImages(folder, names); }));
}

void ThumbnailPage::finishAdding()
{
    const QList<ScannedImage> images = adding_.result();
    Q_EMIT aboutToAddImages();
    // The unit price as it is now, when the rows are made.
    AddMeasuredImages(table_, images, unitPrice_, settings_);
    addButton_->setEnabled(addingEnabled_);
    Q_EMIT imagesAdded(int(images.size()));
}

void ThumbnailPage::selectFile(const QString &path)
{
    int match = -1;
    for (int row = 0; row < model_->rowCount(); ++row) {
        if (currentFolder_ + QLatin1Char('/') + model_->name(row) == path)
            match = row;
    }
    if (match < 0)
        return;
    const QModelIndex index = model_->index(match);
    list_->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
    list_->scrollTo(index);
    list_->setFocus();
}

bool ThumbnailPage::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == list_->viewport() && event->type() == QEvent::Resize)
        scheduleVisibleRange();
    return QWidget::eventFilter(watched, event);
}

void ThumbnailPage::scheduleVisibleRange()
{
    visibleTimer_.start();
}

void ThumbnailPage::updateVisibleRange()
{
    const QRect viewport = list_->viewport()->rect();
    int first = -1;
    int last = -1;
    for (int row = 0; row < model_->rowCount(); ++row) {
        if (list_->visualRect(model_->index(row)).intersects(viewport)) {
            if (first < 0)
                first = row;
            last = row;
        } else if (first >= 0) {
            break; // items are laid out in order; the visible ones are one run
        }
    }
    loader_.setVisibleRange(first, last);
}

} // namespace pixtally
