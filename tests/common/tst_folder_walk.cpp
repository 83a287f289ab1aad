#include "common/folder_walk.h"
#include "support/native_names.h"
#include "support/test_support.h"

#include <QtTest>

#include <sys/stat.h>
#include <unistd.h>

using namespace pixtally;

Q_DECLARE_METATYPE(pixtally::EntryKind)

class FolderWalkTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void displayOrder_data();
    void displayOrder();
    void listsFoldersFilesAndHiddenEntries();
    void linkedFolderIsNotAFolder();
    void namesThatAreNotUtf8();
    void entryKinds_data();
    void entryKinds();
    void missingFolderHasNoEntries();
    void joinPath_data();
    void joinPath();
};

void FolderWalkTest::displayOrder_data()
{
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("numbers by value") << QStringList{"IMG_10.jpg", "IMG_2.jpg", "IMG_1.jpg"}
                                      << QStringList{"IMG_1.jpg", "IMG_2.jpg", "IMG_10.jpg"};
    QTest::newRow("case-insensitive")
        << QStringList{"b.jpg", "A.jpg", "c.jpg"} << QStringList{"A.jpg", "b.jpg", "c.jpg"};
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
        folders << (entry.kind == EntryKind::Folder);
    }
    QCOMPARE(names, (QStringList{".hidden.png", "photo9.jpg", "photo9a", "photo10.jpg"}));
    QCOMPARE(folders, (QList<bool>{false, false, true, false}));
}

void FolderWalkTest::linkedFolderIsNotAFolder()
{
    QTemporaryDir dir;
    QDir(dir.path()).mkdir("real");
    QVERIFY(::symlink(".", QFile::encodeName(dir.filePath("real/loop")).constData()) == 0);
    const QList<FolderEntry> entries = ListFolder(dir.filePath("real"));
    QCOMPARE(entries.size(), 1);
    QCOMPARE(entries[0].name, QStringLiteral("loop"));
    QVERIFY(entries[0].kind != EntryKind::Folder);
}

void FolderWalkTest::namesThatAreNotUtf8()
{
    test::ByteNamedTemporaryDir dir;
    const QByteArray folder = QFile::encodeName(dir.path());
    QVERIFY(test::WriteNativeFile(folder + "/" + test::kGbkTest + ".jpg", "x"));
    QVERIFY(test::MakeNativeFolder(folder + "/" + test::kGbkOrder));
    // Two names no encoding reads; they read alike but stay two entries.
    QVERIFY(test::WriteNativeFile(folder + "/\xFE.jpg", "x"));
    QVERIFY(test::WriteNativeFile(folder + "/\xFF.jpg", "x"));

    for (const QList<FolderEntry> &entries : {ListFolder(dir.path()), ListFolder(folder)}) {
        QMap<QString, QPair<QByteArray, EntryKind>> byName;
        QList<QByteArray> unreadable;
        for (const FolderEntry &entry : entries) {
            if (entry.name == QStringLiteral("\uFFFD.jpg"))
                unreadable << entry.nativeName;
            else
                byName.insert(entry.name, {entry.nativeName, entry.kind});
        }
        QCOMPARE(entries.size(), 4);
        QCOMPARE(byName.value(QStringLiteral("测试.jpg")),
                 qMakePair(test::kGbkTest + ".jpg", EntryKind::File));
        QCOMPARE(byName.value(QStringLiteral("订单")), qMakePair(test::kGbkOrder, EntryKind::Folder));
        // In the order of their bytes, the same on every run.
        QCOMPARE(unreadable, (QList<QByteArray>{"\xFE.jpg", "\xFF.jpg"}));
    }
}

void FolderWalkTest::entryKinds_data()
{
    QTest::addColumn<QString>("make");
    QTest::addColumn<EntryKind>("kind");
    QTest::newRow("regular file") << "file" << EntryKind::File;
    QTest::newRow("folder") << "folder" << EntryKind::Folder;
    QTest::newRow("link to a file") << "link-to-file" << EntryKind::File;
    QTest::newRow("link to a folder") << "link-to-folder" << EntryKind::Other;
    QTest::newRow("broken link") << "broken-link" << EntryKind::Other;
    QTest::newRow("named pipe") << "pipe" << EntryKind::Other;
    QTest::newRow("socket") << "socket" << EntryKind::Other;
}

void FolderWalkTest::entryKinds()
{
    QFETCH(QString, make);
    QFETCH(EntryKind, kind);
    QTemporaryDir dir;
    test::WriteBytes(dir.filePath("target.jpg"), "x");
    QDir(dir.path()).mkdir("target-folder");
    QDir(dir.path()).mkdir("list");
    const QByteArray entry = QFile::encodeName(dir.filePath("list/entry"));
    if (make == "file")
        test::WriteBytes(dir.filePath("list/entry"), "x");
    else if (make == "folder")
        QVERIFY(QDir(dir.path()).mkdir("list/entry"));
    else if (make == "link-to-file")
        QVERIFY(::symlink("../target.jpg", entry.constData()) == 0);
    else if (make == "link-to-folder")
        QVERIFY(::symlink("../target-folder", entry.constData()) == 0);
    else if (make == "broken-link")
        QVERIFY(::symlink("../missing.jpg", entry.constData()) == 0);
    else if (make == "pipe")
        QVERIFY(::mkfifo(entry.constData(), 0600) == 0);
    else if (make == "socket")
        QVERIFY(test::MakeSocket(dir.filePath("list/entry")));
    const QList<FolderEntry> entries = ListFolder(dir.filePath("list"));
    QCOMPARE(entries.size(), 1);
    QCOMPARE(entries[0].kind, kind);
}

void FolderWalkTest::missingFolderHasNoEntries()
{
    QVERIFY(ListFolder(QStringLiteral("/nonexistent/pixtally")).isEmpty());
}

void FolderWalkTest::joinPath_data()
{
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("expected");
    QTest::newRow("plain") << "/data/order1"
                           << "/data/order1/a.jpg";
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
