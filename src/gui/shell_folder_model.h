#pragma once

#include <QAbstractItemModel>
#include <QIcon>
#include <QList>
#include <QPersistentModelIndex>

#include <memory>
#include <unordered_map>
#include <vector>

class QFileIconProvider;
class QFileSystemModel;

namespace pixtally {

// The folder tree's items: one root item (the desktop), a fixed row of
// places under it (the home folder, mounted volumes, the file system root),
// and under each place its folders as the file system shows them. Every
// place has its own QFileSystemModel, which lists folders only (hidden ones
// left out), lazily, on a thread of its own; they are sorted as the listings
// are (IMG_2 before IMG_10), and this model re-parents each place's branch
// under the place's item.
class ShellFolderModel : public QAbstractItemModel
{
    Q_OBJECT

public:
    struct Place
    {
        QString label;
        QString path; // may be empty: an item that lists nothing
        QIcon icon;
    };

    ShellFolderModel(const Place &root, const QList<Place> &places, QObject *parent = nullptr);
    ~ShellFolderModel() override;

    // The folder an item shows; empty for an item without one.
    QString filePath(const QModelIndex &index) const;
    QModelIndex rootIndex() const { return index(0, 0); }
    int placeCount() const { return int(places_.size()); }

    QModelIndex index(int row, int column, const QModelIndex &parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex &child) const override;
    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    bool hasChildren(const QModelIndex &parent = QModelIndex()) const override;
    bool canFetchMore(const QModelIndex &parent) const override;
    void fetchMore(const QModelIndex &parent) override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

private:
    struct Node;
    struct PlaceBranch;

    Node *nodeOf(const QModelIndex &index) const;
    // The node of a folder of a place's file system model, made on first use.
    Node *folderNode(int place, const QModelIndex &source) const;
    // The item of a folder of a place's model: the place itself, one of its
    // descendants, or invalid for folders outside the place's branch.
    QModelIndex fromSource(int place, const QModelIndex &source) const;
    void connectBranch(int place);
    void dropStaleNodes(int place);

    // The icon theme's folder icons, else the style's; outlives the branches.
    std::unique_ptr<QFileIconProvider> icons_;
    std::unique_ptr<Node> root_;
    std::vector<std::unique_ptr<PlaceBranch>> places_;
    QList<QPersistentModelIndex> layoutBefore_;
};

} // namespace pixtally
