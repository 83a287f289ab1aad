/*
 * Shows several QFileSystemModel branches, each behind a sort proxy that gives display order, as
 * one tree under a single root item. Each item's internal pointer is a Node. The root node is
 * owned here, each place's node sits in its PlaceBranch, and folder nodes are made on demand by
 * folderNode, keyed by the file system model's item. fromSource turns a proxy index into an index
 * of this model, and connectBranch uses it to forward each proxy's row, data, layout and reset
 * signals. dropStaleNodes frees folder nodes whose folders are gone. The places are fixed at
 * construction, so a place's row under the root is its position in places_.
 */
#include "gui/shell_folder_model.h"

#include "common/folder_walk.h"

#include <QDir>
#include <QFileIconProvider>
#include <QFileSystemModel>
#include <QSortFilterProxyModel>

namespace pixtally {

namespace {

// Folders in the order a file manager shows them and the listings use
// (IMG_2 before IMG_10), whatever locale the program runs in.
class FolderOrder : public QSortFilterProxyModel
{
public:
    // sort() with the proxy's default dynamic sorting keeps folders in order as the file system
    // model loads them.
    explicit FolderOrder(QFileSystemModel *files) : files_(files)
    {
        setSourceModel(files);
        sort(0, Qt::AscendingOrder);
    }

protected:
    // Qt passes indexes of the source model here, so files_ can read the names directly.
    bool lessThan(const QModelIndex &left, const QModelIndex &right) const override
    {
        return ComesBeforeForDisplay(files_->fileName(left), files_->fileName(right));
    }

private:
    QFileSystemModel *files_;
};

} // namespace

// Root and Place nodes answer from label, path and icon, while a Folder node reads its name, icon
// and children through source.
struct ShellFolderModel::Node
{
    enum class Kind { Root, Place, Folder };
    Kind kind = Kind::Folder;
    // Position of the node's branch in places_; it stays -1 for the root.
    int place = -1;
    // It is persistent, so it follows its folder as the proxy re-sorts, and it turns invalid once
    // the folder is removed, which folderNode and dropStaleNodes test.
    QPersistentModelIndex source; // in the place's file system model
    // The root's and the places' own texts.
    QString label;
    QString path;
    QIcon icon;
};

// For a place with an empty path, files and sorted stay null and the place item has no children.
struct ShellFolderModel::PlaceBranch
{
    std::unique_ptr<QFileSystemModel> files;
    // The branch as shown: the folders of `files` in display order. Every
    // index held by a node is of this model.
    std::unique_ptr<QSortFilterProxyModel> sorted;
    Node node;
    // Folder nodes by the file system model's item; kept while the item lives.
    mutable std::unordered_map<const void *, std::unique_ptr<Node>> folders;
    // The row operation begun on the proxy side, for its end.
    bool inserting = false;
    bool removing = false;
};

// Each place's number is its position in places_, which is also its row under the root. With home
// first, home is row 0, its volumes follow, and the file system root comes last.
ShellFolderModel::ShellFolderModel(const Place &root, const QList<Place> &places, QObject *parent)
    : QAbstractItemModel(parent), icons_(std::make_unique<QFileIconProvider>()),
      root_(std::make_unique<Node>())
{
    root_->kind = Node::Kind::Root;
    root_->label = root.label;
    root_->path = root.path;
    root_->icon = root.icon;
    for (const Place &place : places) {
        auto branch = std::make_unique<PlaceBranch>();
        branch->node.kind = Node::Kind::Place;
        branch->node.place = int(places_.size());
        branch->node.label = place.label;
        branch->node.path = place.path;
        branch->node.icon = place.icon;
        if (!place.path.isEmpty()) {
            branch->files = std::make_unique<QFileSystemModel>();
            // This lists directories and drives without "." and "..". QDir::Hidden is absent, so
            // hidden folders are left out.
            branch->files->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot | QDir::Drives);
            branch->files->setReadOnly(true);
            branch->files->setIconProvider(icons_.get());
            branch->files->setRootPath(place.path);
            branch->sorted = std::make_unique<FolderOrder>(branch->files.get());
            // The place's own folder as a proxy index. fromSource compares against it to decide
            // whether a folder belongs to this branch.
            branch->node.source = branch->sorted->mapFromSource(branch->files->index(place.path));
        }
        places_.push_back(std::move(branch));
        // The branch is connected only after it is in places_, because every handler looks it up
        // there by number.
        connectBranch(int(places_.size()) - 1);
    }
}

ShellFolderModel::~ShellFolderModel() = default;

// A place without models returns early and never gets connections.
void ShellFolderModel::connectBranch(int place)
{
    PlaceBranch &branch = *places_[std::size_t(place)];
    QAbstractItemModel *files = branch.sorted.get();
    if (!files)
        return;
    connect(files, &QAbstractItemModel::rowsAboutToBeInserted, this,
            [this, place](const QModelIndex &parent, int first, int last) {
                // Rows under a folder outside the branch give an invalid parent. An example is a
                // folder beside /home when the place is /home/u. Those rows are not announced.
                const QModelIndex proxy = fromSource(place, parent);
                PlaceBranch &branch = *places_[std::size_t(place)];
                branch.inserting = proxy.isValid();
                if (branch.inserting)
                    beginInsertRows(proxy, first, last);
            });
    connect(files, &QAbstractItemModel::rowsInserted, this, [this, place] {
        PlaceBranch &branch = *places_[std::size_t(place)];
        if (branch.inserting)
            endInsertRows();
        // The flag is cleared even when no begin was sent, so a later operation starts clean.
        branch.inserting = false;
    });
    connect(files, &QAbstractItemModel::rowsAboutToBeRemoved, this,
            [this, place](const QModelIndex &parent, int first, int last) {
                const QModelIndex proxy = fromSource(place, parent);
                PlaceBranch &branch = *places_[std::size_t(place)];
                branch.removing = proxy.isValid();
                if (branch.removing)
                    beginRemoveRows(proxy, first, last);
            });
    connect(files, &QAbstractItemModel::rowsRemoved, this, [this, place] {
        PlaceBranch &branch = *places_[std::size_t(place)];
        if (branch.removing)
            endRemoveRows();
        branch.removing = false;
        // By this point the removed folders' persistent indexes are invalid, which is what
        // dropStaleNodes looks for.
        dropStaleNodes(place);
    });
    connect(
        files, &QAbstractItemModel::dataChanged, this,
        [this, place](const QModelIndex &topLeft, const QModelIndex &bottomRight, const QList<int> &roles) {
            // Only column 0 is exposed. The signal is forwarded only when both corners map into
            // the branch under one parent, as dataChanged requires.
            const QModelIndex first = fromSource(place, topLeft.siblingAtColumn(0));
            const QModelIndex last = fromSource(place, bottomRight.siblingAtColumn(0));
            if (first.isValid() && last.isValid() && first.parent() == last.parent())
                Q_EMIT dataChanged(first, last, roles);
        });
    // Sorting moves rows about; every item keeps its node, whose row is the
    // file system model's row of its folder.
    connect(files, &QAbstractItemModel::layoutAboutToBeChanged, this, [this] {
        Q_EMIT layoutAboutToBeChanged();
        // Every persistent index of this model is saved before the proxy re-sorts, so it can be
        // moved afterwards.
        layoutBefore_.clear();
        const QModelIndexList before = persistentIndexList();
        for (const QModelIndex &index : before)
            layoutBefore_.append(index);
    });
    connect(files, &QAbstractItemModel::layoutChanged, this, [this] {
        QModelIndexList from;
        QModelIndexList to;
        for (const QPersistentModelIndex &index : std::as_const(layoutBefore_)) {
            from.append(index);
            // The node's persistent proxy index has already moved with the sort, so its row is the
            // new one. If a folder goes from row 3 to row 0, its item is moved to row 0 with the
            // same node. Root and place items keep their place.
            Node *node = nodeOf(index);
            if (node && node->kind == Node::Kind::Folder && node->source.isValid())
                to.append(createIndex(node->source.row(), 0, node));
            else
                to.append(index);
        }
        changePersistentIndexList(from, to);
        layoutBefore_.clear();
        Q_EMIT layoutChanged();
    });
    // A reset of one branch becomes a reset of the whole tree.
    connect(files, &QAbstractItemModel::modelAboutToBeReset, this, &ShellFolderModel::beginResetModel);
    connect(files, &QAbstractItemModel::modelReset, this, [this, place] {
        PlaceBranch &branch = *places_[std::size_t(place)];
        // All of this branch's folder nodes go, since their indexes died with the reset. The
        // place's own index is found again from its path.
        branch.folders.clear();
        branch.node.source = branch.sorted->mapFromSource(branch.files->index(branch.node.path));
        endResetModel();
    });
}

// Only nodes whose folder has gone are erased. The rest stay, so the internal pointers of live
// items stay valid.
void ShellFolderModel::dropStaleNodes(int place)
{
    auto &folders = places_[std::size_t(place)]->folders;
    for (auto it = folders.begin(); it != folders.end();) {
        if (it->second->source.isValid())
            ++it;
        else
            it = folders.erase(it);
    }
}

ShellFolderModel::Node *ShellFolderModel::nodeOf(const QModelIndex &index) const
{
    // Indexes of other models, the proxies included, give null, so callers cannot mix them up.
    return index.isValid() && index.model() == this ? static_cast<Node *>(index.internalPointer()) : nullptr;
}

ShellFolderModel::Node *ShellFolderModel::folderNode(int place, const QModelIndex &source) const
{
    // Keyed by the file system model's item: the sorted model's indexes of
    // one folder's children all carry the same pointer.
    const PlaceBranch &branch = *places_[std::size_t(place)];
    auto &slot = branch.folders[branch.sorted->mapToSource(source).internalPointer()];
    // operator[] leaves an empty slot for a new key. A node whose folder is gone is replaced
    // rather than reused for whatever item now has that pointer.
    if (!slot || !slot->source.isValid()) {
        slot = std::make_unique<Node>();
        slot->kind = Node::Kind::Folder;
        slot->place = place;
        slot->source = source;
    }
    return slot.get();
}

QModelIndex ShellFolderModel::fromSource(int place, const QModelIndex &source) const
{
    const PlaceBranch &branch = *places_[std::size_t(place)];
    if (!source.isValid() || !branch.node.source.isValid())
        return {};
    const QModelIndex top = branch.node.source;
    // The place's own folder maps to the place item, at the place's row under the root.
    if (source.siblingAtColumn(0) == top)
        return createIndex(place, 0, const_cast<Node *>(&branch.node));
    // Ancestors are walked upwards. If the place's folder is one of them, the folder is a
    // descendant. For example, with place /home/u, the folder /home/u/a/b finds /home/u two steps
    // up.
    for (QModelIndex up = source.parent(); up.isValid(); up = up.parent()) {
        if (up == top)
            return createIndex(source.row(), 0, folderNode(place, source.siblingAtColumn(0)));
    }
    // A folder above or beside the place's folder, such as "/" for the place /home/u, lies outside
    // the branch.
    return {};
}

// Root and Place items give their own path, while a folder item's path comes from its file system
// model.
QString ShellFolderModel::filePath(const QModelIndex &index) const
{
    const Node *node = nodeOf(index);
    if (!node)
        return {};
    if (node->kind != Node::Kind::Folder)
        return node->path;
    const PlaceBranch &branch = *places_[std::size_t(node->place)];
    return branch.files->filePath(branch.sorted->mapToSource(node->source));
}

QModelIndex ShellFolderModel::index(int row, int column, const QModelIndex &parent) const
{
    if (column != 0 || row < 0)
        return {};
    const Node *node = nodeOf(parent);
    // There is a single top-level item: the root, at row 0.
    if (!parent.isValid())
        return row == 0 ? createIndex(0, 0, root_.get()) : QModelIndex();
    if (!node)
        return {};
    if (node->kind == Node::Kind::Root)
        return row < placeCount() ? createIndex(row, 0, &places_[std::size_t(row)]->node) : QModelIndex();
    const QAbstractItemModel *files = places_[std::size_t(node->place)]->sorted.get();
    if (!files || !node->source.isValid())
        return {};
    const QModelIndex source = files->index(row, 0, node->source);
    return source.isValid() ? createIndex(row, 0, folderNode(node->place, source)) : QModelIndex();
}

QModelIndex ShellFolderModel::parent(const QModelIndex &child) const
{
    const Node *node = nodeOf(child);
    if (!node || node->kind == Node::Kind::Root)
        return {};
    if (node->kind == Node::Kind::Place)
        return createIndex(0, 0, root_.get());
    // For a folder directly under the place, the proxy parent is the place's folder, and
    // fromSource maps that to the place item.
    return fromSource(node->place, node->source.parent());
}

int ShellFolderModel::rowCount(const QModelIndex &parent) const
{
    if (!parent.isValid())
        return 1;
    const Node *node = nodeOf(parent);
    if (!node)
        return 0;
    if (node->kind == Node::Kind::Root)
        return placeCount();
    const QAbstractItemModel *files = places_[std::size_t(node->place)]->sorted.get();
    // The count grows as the file system model lists the folder on its own thread.
    return files && node->source.isValid() ? files->rowCount(node->source) : 0;
}

int ShellFolderModel::columnCount(const QModelIndex &) const
{
    return 1;
}

// This lets the view show an expand mark before a folder's children have been fetched.
bool ShellFolderModel::hasChildren(const QModelIndex &parent) const
{
    if (!parent.isValid())
        return true;
    const Node *node = nodeOf(parent);
    if (!node)
        return false;
    if (node->kind == Node::Kind::Root)
        return placeCount() > 0;
    const QAbstractItemModel *files = places_[std::size_t(node->place)]->sorted.get();
    return files && node->source.isValid() && files->hasChildren(node->source);
}

bool ShellFolderModel::canFetchMore(const QModelIndex &parent) const
{
    const Node *node = nodeOf(parent);
    if (!node || node->kind == Node::Kind::Root)
        return false;
    const QAbstractItemModel *files = places_[std::size_t(node->place)]->sorted.get();
    return files && node->source.isValid() && files->canFetchMore(node->source);
}

// Expanding a folder passes here. The file system model then starts listing it, and the rows
// arrive through rowsAboutToBeInserted.
void ShellFolderModel::fetchMore(const QModelIndex &parent)
{
    const Node *node = nodeOf(parent);
    if (!node || node->kind == Node::Kind::Root)
        return;
    QAbstractItemModel *files = places_[std::size_t(node->place)]->sorted.get();
    if (files && node->source.isValid())
        files->fetchMore(node->source);
}

QVariant ShellFolderModel::data(const QModelIndex &index, int role) const
{
    const Node *node = nodeOf(index);
    if (!node)
        return {};
    if (node->kind != Node::Kind::Folder) {
        if (role == Qt::DisplayRole)
            return node->label;
        if (role == Qt::DecorationRole)
            return node->icon;
        return {};
    }
    // Folders answer only with their name and their icon from icons_. Other roles stay empty.
    if (role != Qt::DisplayRole && role != Qt::DecorationRole)
        return {};
    return places_[std::size_t(node->place)]->sorted->data(node->source, role);
}

// Every item of this model can be selected, the root and places included.
Qt::ItemFlags ShellFolderModel::flags(const QModelIndex &index) const
{
    return nodeOf(index) ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
}

} // namespace pixtally
