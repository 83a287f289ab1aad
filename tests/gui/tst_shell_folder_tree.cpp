/*
 * Tests the folder tree against a throwaway home folder, so the tree's root and places come only
 * from folders each test makes. Each test gets its own HOME and XDG_CONFIG_HOME from init, and
 * cleanup restores them. Tests build a ShellFolderTree and reach its ShellFolderModel through
 * folderModel(). They check the root item and its places, which entries a branch lists and in what
 * order, lazy opening of deeper branches, and the folderSelected signal. Expand opens a branch and
 * waits for its rows, since they may appear only after the model has read the folder.
 */
#include "gui/shell_folder_model.h"
#include "gui/shell_folder_tree.h"

#include <QSignalSpy>
#include <QtTest>

using namespace pixtally;

namespace {

// Collects the column 0 text of each child row under parent, in row order, so a whole branch
// listing can be compared with one QStringList.
QStringList ChildLabels(const QAbstractItemModel &model, const QModelIndex &parent)
{
    QStringList labels;
    for (int row = 0; row < model.rowCount(parent); ++row)
        labels << model.index(row, 0, parent).data().toString();
    return labels;
}

// Opens a branch as the operator does and waits until its folders are read.
bool Expand(ShellFolderTree &tree, const QModelIndex &index, int expectedRows)
{
    tree.expand(index);
    QAbstractItemModel *model = tree.model();
    // Expanding alone may not start a read, so fetchMore is called while the model still reports
    // more to fetch.
    if (model->canFetchMore(index))
        model->fetchMore(index);
    // Polls rowCount until at least expectedRows children exist, for up to ten seconds. It returns
    // false on timeout, so callers wrap it in QVERIFY and fail before asking for rows that are not
    // there.
    return QTest::qWaitFor([&] { return model->rowCount(index) >= expectedRows; }, 10000);
}

} // namespace

class ShellFolderTreeTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void rootIsTheDesktopWithItsPlaces();
    void desktopFolderWhenThereIsOne();
    void foldersOnlyHiddenLeftOutSortedAsAFileManager();
    void deeperBranchesOpenLazily();
    void selectingReportsTheFolder();

private:
    // Owns the temporary home; resetting it in cleanup removes every folder the test made.
    std::unique_ptr<QTemporaryDir> home_;
    // Values of HOME and XDG_CONFIG_HOME before init, written back in cleanup.
    QByteArray previousHome_;
    QByteArray previousConfig_;
};

void ShellFolderTreeTest::init()
{
    // A home of the test's own, so the operator's folders never show.
    home_ = std::make_unique<QTemporaryDir>();
    previousHome_ = qgetenv("HOME");
    previousConfig_ = qgetenv("XDG_CONFIG_HOME");
    qputenv("HOME", QFile::encodeName(home_->path()));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(home_->filePath(".config")));
}

void ShellFolderTreeTest::cleanup()
{
    qputenv("HOME", previousHome_);
    qputenv("XDG_CONFIG_HOME", previousConfig_);
    home_.reset();
}

void ShellFolderTreeTest::rootIsTheDesktopWithItsPlaces()
{
    ShellFolderTree tree;
    ShellFolderModel *model = tree.folderModel();
    // A single top-level row, the desktop item, which the tree shows already expanded.
    QCOMPARE(model->rowCount(), 1);
    const QModelIndex root = model->rootIndex();
    // No desktop folder: the desktop is the home folder.
    QCOMPARE(model->filePath(root), home_->path());
    QVERIFY(tree.isExpanded(root));
    // Places under the desktop run from the home folder at row 0 to the filesystem root at the
    // last row, so there are at least two.
    QVERIFY(model->placeCount() >= 2);
    QCOMPARE(model->filePath(model->index(0, 0, root)), home_->path());
    QCOMPARE(model->filePath(model->index(model->placeCount() - 1, 0, root)), QStringLiteral("/"));
    QCOMPARE(model->index(model->placeCount() - 1, 0, root).data().toString(), QStringLiteral("文件系统"));
    QVERIFY(!model->index(0, 0, root).data(Qt::DecorationRole).value<QIcon>().isNull());
    // The root item cannot be renamed in place.
    QVERIFY(!(model->flags(root) & Qt::ItemIsEditable));
    // Building the tree selects nothing, so no path is reported.
    QCOMPARE(tree.selectedPath(), QString());
}

void ShellFolderTreeTest::desktopFolderWhenThereIsOne()
{
    QDir(home_->path()).mkdir("Desktop");
    ShellFolderTree tree;
    QCOMPARE(tree.folderModel()->filePath(tree.folderModel()->rootIndex()), home_->filePath("Desktop"));
}

void ShellFolderTreeTest::foldersOnlyHiddenLeftOutSortedAsAFileManager()
{
    QDir home(home_->path());
    // Names are made out of order to show the sorting. Letters compare without case, and digit
    // runs compare by number, so IMG_2 comes before IMG_10. The hidden folder and the file
    // photo.jpg must not appear.
    for (const char *folder : {"b", "a", "IMG_10", "IMG_2", ".hidden"})
        home.mkdir(QLatin1String(folder));
    QFile file(home.filePath("photo.jpg"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();

    ShellFolderTree tree;
    ShellFolderModel *model = tree.folderModel();
    const QModelIndex homeItem = model->index(0, 0, model->rootIndex());
    QVERIFY(Expand(tree, homeItem, 4));
    QTRY_COMPARE(ChildLabels(*model, homeItem), (QStringList{"a", "b", "IMG_2", "IMG_10"}));
}

void ShellFolderTreeTest::deeperBranchesOpenLazily()
{
    QDir(home_->path()).mkpath("orders/2024/june");
    ShellFolderTree tree;
    ShellFolderModel *model = tree.folderModel();
    const QModelIndex homeItem = model->index(0, 0, model->rootIndex());
    QVERIFY(Expand(tree, homeItem, 1));
    const QModelIndex orders = model->index(0, 0, homeItem);
    QCOMPARE(orders.data().toString(), QStringLiteral("orders"));
    // parent() leads back to the home item, so the model keeps a real hierarchy rather than a flat
    // list.
    QCOMPARE(orders.parent(), homeItem);
    QVERIFY(Expand(tree, orders, 1));
    const QModelIndex year = model->index(0, 0, orders);
    QVERIFY(Expand(tree, year, 1));
    const QModelIndex june = model->index(0, 0, year);
    QCOMPARE(model->filePath(june), home_->filePath("orders/2024/june"));
    QCOMPARE(june.parent().parent(), orders);

    // A folder made later shows in its open branch.
    QDir(home_->path()).mkpath("orders/2024/july");
    // "july" sorts before "june", so the new folder takes row 0 and june moves to row 1; the next
    // check confirms this by path.
    QTRY_COMPARE_WITH_TIMEOUT(ChildLabels(*model, year), (QStringList{"july", "june"}), 10000);
    QCOMPARE(model->filePath(model->index(1, 0, year)), home_->filePath("orders/2024/june"));
}

void ShellFolderTreeTest::selectingReportsTheFolder()
{
    QDir(home_->path()).mkdir("shoot");
    ShellFolderTree tree;
    ShellFolderModel *model = tree.folderModel();
    // takeFirst removes each recorded emission, so the next count sees only the following
    // selection.
    QSignalSpy selected(&tree, &ShellFolderTree::folderSelected);
    tree.setCurrentIndex(model->rootIndex());
    QCOMPARE(selected.count(), 1);
    QCOMPARE(selected.takeFirst().at(0).toString(), home_->path());

    const QModelIndex homeItem = model->index(0, 0, model->rootIndex());
    QVERIFY(Expand(tree, homeItem, 1));
    tree.setCurrentIndex(model->index(0, 0, homeItem));
    QCOMPARE(selected.count(), 1);
    QCOMPARE(selected.takeFirst().at(0).toString(), home_->filePath("shoot"));
    QCOMPARE(tree.selectedPath(), home_->filePath("shoot"));
}

QTEST_MAIN(ShellFolderTreeTest)
#include "tst_shell_folder_tree.moc"
