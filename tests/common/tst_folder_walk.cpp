/*
 * Checks how folders are listed. SortNamesForDisplay orders names as a file manager does, and
 * ListFolder returns each entry with its decoded name, its bytes on disk and its kind. The tests
 * cover hidden files, a link that loops back to its folder, names that are not UTF-8, links,
 * pipes, sockets, devices and a missing folder. JoinPath is checked for how it handles slashes.
 */
#include "common/folder_walk.h"
#include "support/native_names.h"
#include "support/special_entries.h"
#include "support/test_support.h"

#include <QtTest>

#include <sys/stat.h>
#include <unistd.h>

using namespace pixtally;

// Registered so that EntryKind can be a test data column and can be fetched with QFETCH.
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
    // Runs of digits compare by value, so 2 sorts before 10.
    QTest::newRow("numbers by value") << QStringList{"IMG_10.jpg", "IMG_2.jpg", "IMG_1.jpg"}
                                      << QStringList{"IMG_1.jpg", "IMG_2.jpg", "IMG_10.jpg"};
    QTest::newRow("case-insensitive")
        << QStringList{"b.jpg", "A.jpg", "c.jpg"} << QStringList{"A.jpg", "b.jpg", "c.jpg"};
    // For names equal but for case, A.jpg comes first here, though it is second in the input.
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
    // The hidden file is listed and sorts first; the folder photo9a falls between photo9.jpg and
    // photo10.jpg, so folders and files sort together and are not grouped.
    QCOMPARE(names, (QStringList{".hidden.png", "photo9.jpg", "photo9a", "photo10.jpg"}));
    QCOMPARE(folders, (QList<bool>{false, false, true, false}));
}

void FolderWalkTest::linkedFolderIsNotAFolder()
{
    QTemporaryDir dir;
    QDir(dir.path()).mkdir("real");
    // The link points at its own folder, so following it as a folder would lead back into it.
    QVERIFY(::symlink(".", QFile::encodeName(dir.filePath("real/loop")).constData()) == 0);
    const QList<FolderEntry> entries = ListFolder(dir.filePath("real"));
    QCOMPARE(entries.size(), 1);
    QCOMPARE(entries[0].name, QStringLiteral("loop"));
    // The link is listed but not as a Folder, even though it points at one.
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

    // ListFolder is called with the folder as text and as bytes, and both calls must give the same
    // entries.
    for (const QList<FolderEntry> &entries : {ListFolder(dir.path()), ListFolder(folder)}) {
        QMap<QString, QPair<QByteArray, EntryKind>> byName;
        QList<QByteArray> unreadable;
        for (const FolderEntry &entry : entries) {
            // Both unreadable names decode to the same text, so they are gathered in a list; in
            // byName one would overwrite the other.
            if (entry.name == QStringLiteral("\uFFFD.jpg"))
                unreadable << entry.nativeName;
            else
                byName.insert(entry.name, {entry.nativeName, entry.kind});
        }
        // Four entries: the GBK file, the GBK folder and the two unreadable files.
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
    QTest::addColumn<bool>("regular");
    QTest::addColumn<test::SpecialEntry>("special");
    QTest::addColumn<EntryKind>("kind");
    QTest::newRow("regular file") << true << test::SpecialEntry::Folder << EntryKind::File;
    for (const test::SpecialEntry special : test::SpecialEntries()) {
        // Only what leads to a folder or a regular file keeps its kind; the
        // rest is never opened.
        EntryKind kind = EntryKind::Other;
        // Links count by what they lead to only when they lead to a regular file; a link to a
        // folder is Other, as are broken links, pipes, sockets and devices.
        switch (special) {
        case test::SpecialEntry::Folder:
            kind = EntryKind::Folder;
            break;
        case test::SpecialEntry::LinkToFile:
            kind = EntryKind::File;
            break;
        case test::SpecialEntry::LinkToFolder:
        case test::SpecialEntry::BrokenLink:
        case test::SpecialEntry::Pipe:
        case test::SpecialEntry::Socket:
        case test::SpecialEntry::Device:
            kind = EntryKind::Other;
            break;
        }
        QTest::newRow(qPrintable(test::SpecialEntryName(special))) << false << special << kind;
    }
}

void FolderWalkTest::entryKinds()
{
    QFETCH(bool, regular);
    QFETCH(test::SpecialEntry, special);
    QFETCH(EntryKind, kind);
    QTemporaryDir dir;
    test::WriteBytes(dir.filePath("target.jpg"), "x");
    QDir(dir.path()).mkdir("target-folder");
    // The entry is made alone inside list, so the listing holds exactly one entry; its link
    // targets sit one level up and are reached through ../.
    QDir(dir.path()).mkdir("list");
    if (regular)
        test::WriteBytes(dir.filePath("list/entry"), "x");
    else
        QVERIFY(
            test::MakeSpecialEntry(dir.filePath("list/entry"), special, "../target.jpg", "../target-folder"));
    // The kind comes from ListFolder's own check of the entry; with the pipe or the socket,
    // nothing is opened.
    const QList<FolderEntry> entries = ListFolder(dir.filePath("list"));
    QCOMPARE(entries.size(), 1);
    QCOMPARE(entries[0].kind, kind);
}

void FolderWalkTest::missingFolderHasNoEntries()
{
    // A folder that does not exist gives an empty list, not an error.
    QVERIFY(ListFolder(QStringLiteral("/nonexistent/pixtally")).isEmpty());
}

void FolderWalkTest::joinPath_data()
{
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("expected");
    // Exactly one slash joins the parts, whether the folder ends in a slash or is the root itself;
    // a relative folder stays relative.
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
