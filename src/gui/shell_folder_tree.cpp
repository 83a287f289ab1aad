/*
 * A tree view of folders for picking one, built on ShellFolderModel. Under the desktop root, the
 * places come in this order: home, mounted volumes, then the file system root. When the operator
 * selects an item, its path is stored in selectedPath_ and sent with folderSelected.
 */
#include "gui/shell_folder_tree.h"

#include "gui/controls/flat_button.h"
#include "gui/controls/theme_icon.h"
#include "gui/shell_folder_model.h"

#include <QDir>
#include <QFileInfo>
#include <QHeaderView>
#include <QStandardPaths>
#include <QStorageInfo>

#include <algorithm>

namespace pixtally {

namespace {

// Mounted volumes as the file manager offers them: what the desktop mounts
// under /media/<user> or /run/media/<user>, and what the administrator
// mounts under /mnt.
QList<ShellFolderModel::Place> MountedVolumes(const QWidget *widget)
{
    // A volume must be valid and ready, and mounted under one of the three prefixes, to be
    // offered. Sorting by path keeps the order the same from one run to the next.
    QList<ShellFolderModel::Place> volumes;
    const QList<QStorageInfo> mounted = QStorageInfo::mountedVolumes();
    for (const QStorageInfo &volume : mounted) {
        const QString root = volume.rootPath();
        if (!volume.isValid() || !volume.isReady() ||
            !(root.startsWith(QLatin1String("/media/")) || root.startsWith(QLatin1String("/run/media/")) ||
              root.startsWith(QLatin1String("/mnt/"))))
            continue;
        QString label = volume.displayName();
        // A volume with no name, or one whose name is just its mount path, takes the last part of
        // the path. For example, "/mnt/data" becomes "data".
        if (label.isEmpty() || label == root)
            label = QFileInfo(root).fileName();
        volumes.append({label, root, ThemeIcon("drive-removable-media", QStyle::SP_DriveHDIcon, widget)});
    }
    std::sort(
        volumes.begin(), volumes.end(),
        [](const ShellFolderModel::Place &a, const ShellFolderModel::Place &b) { return a.path < b.path; });
    return volumes;
}

} // namespace

QString ShellFolderTree::desktopFolder()
{
    const QString desktop = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
    // Home is used when no desktop folder distinct from home exists.
    if (!desktop.isEmpty() && desktop != QDir::homePath() && QFileInfo(desktop).isDir())
        return desktop;
    return QDir::homePath();
}

ShellFolderTree::ShellFolderTree(QWidget *parent) : QTreeView(parent)
{
    const ShellFolderModel::Place root{QStandardPaths::displayName(QStandardPaths::DesktopLocation),
                                       desktopFolder(),
                                       ThemeIcon("user-desktop", QStyle::SP_DesktopIcon, this)};
    QList<ShellFolderModel::Place> places;
    places.append({QStandardPaths::displayName(QStandardPaths::HomeLocation), QDir::homePath(),
                   ThemeIcon("user-home", QStyle::SP_DirHomeIcon, this)});
    places.append(MountedVolumes(this));
    places.append(
        {tr("文件系统"), QStringLiteral("/"), ThemeIcon("drive-harddisk", QStyle::SP_DriveHDIcon, this)});
    model_ = new ShellFolderModel(root, places, this);

    setModel(model_);
    setHeaderHidden(true);
    setRootIsDecorated(true);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setUniformRowHeights(true);
    // Long folder names scroll sideways rather than being cut off.
    header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    header()->setStretchLastSection(false);
    // The root is expanded so the places show at once, without a click.
    expand(model_->rootIndex());

    // A selection, not the current item: the view makes the first item
    // current when it takes the focus, which is no choice of the operator's.
    connect(selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this](const QItemSelection &selected) {
                // A cleared selection emits nothing and keeps the previous path.
                if (selected.indexes().isEmpty())
                    return;
                // With single selection and one column, the first index is the selected item. Root
                // and place items give their own path.
                selectedPath_ = model_->filePath(selected.indexes().first());
                Q_EMIT folderSelected(selectedPath_);
            });
}

ShellFolderTree::~ShellFolderTree() = default;

} // namespace pixtally
