/*
 * Checks the folder-listing helpers against real temporary folders: how names are sorted for
 * display, what ListFolder returns for plain files, hidden entries, subfolders, a symbolic link
 * and a missing path, and how JoinPath joins a folder and a name. Each data-driven case pairs a
 * _data method that fills named columns with a test method that fetches them by those names.
 */
#include "acquire/folder_walk.h"
#include "support/test_support.h"

#include <QtTest>

#include <unistd.h>

using namespace pixtally;

class FolderWalkTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void displayOrder_data();
    void displayOrder();
    void listsFoldersFilesAndHiddenEntries();
    void linkedFolderIsNotAFolder();
    void missingFolderHasNoEntries();
    void joinPath_data();
    void joinPath();
};

void FolderWalkTest::displayOrder_data()
{
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QStringList>("expected");
    // Digit runs compare by value, so IMG_10 comes after IMG_2 and not between IMG_1 and IMG_2 as
    // plain text order would put it.
    QTest::newRow("numbers by value") << QStringList{"IMG_10.jpg", "IMG_2.jpg", "IMG_1.jpg"}
                                      << QStringList{"IMG_1.jpg", "IMG_2.jpg", "IMG_10.jpg"};
    QTest::newRow("case-insensitive")
        << QStringList{"b.jpg", "A.jpg", "c.jpg"} << QStringList{"A.jpg", "b.jpg", "c.jpg"};
    // Names that differ only in case still get a fixed order: from a.jpg then A.jpg, the expected
    // result puts A.jpg first.
    QTest::newRow("case ties are stable") << QStringList{"a.jpg", "A.jpg"} << QStringList{"A.jpg", "a.jpg"};
}

void FolderWalkTest::displayOrder()
{
    QFETCH(QStringList, names);
    QFETCH(QStringList, expected);
    SortNamesForDisplay(names);
    QCOMPARE(names, expected);
}

void FolderWalkTest::listsFoldersFilesAndHiddenEntries()
{
    QTemporaryDir dir;
    test::WriteBytes(dir.filePath("photo10.jpg"), "x");
    test::WriteBytes(dir.filePath("photo9.jpg"), "x");
    test::WriteBytes(dir.filePath(".hidden.png"), "x");
    QDir(dir.path()).mkdir("photo9a");
    const QList<FolderEntry> entries = ListFolder(dir.path());
    QStringList names;
    QList<bool> folders;
    for (const FolderEntry &entry : entries) {
        names << entry.name;
        folders << entry.isFolder;
    }
    // The leading dot sorts before letters, and hidden entries are listed like any other. The
    // folder photo9a falls between photo9.jpg and photo10.jpg, so folders and files share one
    // sorted sequence.
    QCOMPARE(names, (QStringList{".hidden.png", "photo9.jpg", "photo9a", "photo10.jpg"}));
    QCOMPARE(folders, (QList<bool>{false, false, true, false}));
}

void FolderWalkTest::linkedFolderIsNotAFolder()
{
    QTemporaryDir dir;
    QDir(dir.path()).mkdir("real");
    // The link loop points back at its own folder, and ListFolder is expected to list it by name
    // but not as a folder.
    QVERIFY(::symlink(".", QFile::encodeName(dir.filePath("real/loop")).constData()) == 0);
    const QList<FolderEntry> entries = ListFolder(dir.filePath("real"));
    QCOMPARE(entries.size(), 1);
    QCOMPARE(entries[0].name, QStringLiteral("loop"));
    QVERIFY(!entries[0].isFolder);
}

void FolderWalkTest::missingFolderHasNoEntries()
{
    // A path that cannot be opened gives an empty list rather than an error.
    QVERIFY(ListFolder(QStringLiteral("/nonexistent/pixtally")).isEmpty());
}

void FolderWalkTest::joinPath_data()
{
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("expected");
    QTest::newRow("plain") << "/data/order1"
                           << "/data/order1/a.jpg";
    // A trailing slash on the folder is not doubled in the joined path.
    QTest::newRow("trailing slash") << "/data/order1/"
                                    << "/data/order1/a.jpg";
    QTest::newRow("root") << "/"
                          << "/a.jpg";
    QTest::newRow("relative") << "order1"
                              << "order1/a.jpg";
}

void FolderWalkTest::joinPath()
{
    QFETCH(QString, folder);
    QFETCH(QString, expected);
    QCOMPARE(JoinPath(folder, QStringLiteral("a.jpg")), expected);
}

QTEST_GUILESS_MAIN(FolderWalkTest)
#include "tst_folder_walk.moc"
