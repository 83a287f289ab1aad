#pragma once

#include <QTreeView>

namespace pixtally {

class ShellFolderModel;

// The folder tree left of the thumbnails. One root item, the desktop (the
// XDG desktop folder, else the home folder), expanded one level at start; under
// it the home folder, each mounted volume (under /media, /run/media and
// /mnt) and the file system root, each with its folders below it, listed
// when a branch is first opened. Folders only, hidden ones left out, with the
// icon theme's folder icons; labels cannot be edited. Selecting an item
// reports its folder.
class ShellFolderTree : public QTreeView
{
    Q_OBJECT

public:
    explicit ShellFolderTree(QWidget *parent = nullptr);
    ~ShellFolderTree() override;

    ShellFolderModel *folderModel() const { return model_; }
    // The folder of the item selected last; empty at first.
    QString selectedPath() const { return selectedPath_; }

    // The desktop's folder: the XDG desktop folder when it exists, else home.
    static QString desktopFolder();

Q_SIGNALS:
    // The operator selected an item; `path` is its folder, empty for an item
    // that has none (which lists nothing).
    void folderSelected(const QString &path);

private:
    ShellFolderModel *model_;
    QString selectedPath_;
};

} // namespace pixtally
