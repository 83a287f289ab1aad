/*
 * Tests which files of one folder are listed as thumbnail images and in what order. The extension
 * rule is checked on its own, then applied to a folder that holds plain files, subfolders and
 * special entries, and to paths that are not folders, which must list nothing. The listing is also
 * delivered in batches through a QFuture run on a thread pool. The batch test compares the joined
 * batches with the plain listing, so both must agree on which files appear and in what order.
 */
#include "support/special_entries.h"
#include "support/test_support.h"
#include "thumbnails/thumbnail_listing.h"

#include <QDir>
#include <QThreadPool>
#include <QtTest>

#include <sys/stat.h>
#include <unistd.h>

using namespace pixtally;

class ThumbnailListingTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void extensionRule_data();
    void extensionRule();
    void listsImageFilesOfOneFolderInDisplayOrder();
    void listsNothingWithoutAFolder_data();
    void listsNothingWithoutAFolder();
    void batchesMakeTheListing_data();
    void batchesMakeTheListing();
};

void ThumbnailListingTest::extensionRule_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("listed");
    QTest::newRow("upper-case JPG") << "a.JPG" << true;
    QTest::newRow("jpeg") << "b.jpeg" << true;
    QTest::newRow("jpe") << "c.jpe" << true;
    QTest::newRow("jfif") << "d.jfif" << true;
    QTest::newRow("tif") << "e.tif" << true;
    QTest::newRow("tiff") << "f.TIFF" << true;
    QTest::newRow("bmp") << "g.bmp" << true;
    QTest::newRow("png") << "h.Png" << true;
    QTest::newRow("gif") << "i.gif" << true;
    QTest::newRow("psd") << "j.psd" << true;
    QTest::newRow("psb") << "k.PSB" << true;
    QTest::newRow("heic") << "l.HEIC" << true;
    QTest::newRow("heif") << "m.heif" << true;
    QTest::newRow("avif") << "n.avif" << true;
    QTest::newRow("webp") << "o.webp" << true;
    // The extension need only contain a listed one.
    QTest::newRow("extension containing .jpg") << "p.jpgx" << true;
    QTest::newRow("extension containing .png") << "q.pngold" << true;
    QTest::newRow("only the last dot counts") << "r.png.txt" << false;
    QTest::newRow("earlier dots do not") << "s.jpg.bak" << false;
    // A name that starts with its only dot is treated as all extension, so ".png" is listed.
    QTest::newRow("hidden name that is an extension") << ".png" << true;
    QTest::newRow("no extension") << "photo" << false;
    // A name with no dot has no extension, even when the whole name equals a listed one.
    QTest::newRow("name mentions jpg") << "jpg" << false;
    QTest::newRow("too short to contain one") << "t.jp" << false;
    QTest::newRow("text") << "u.txt" << false;
    QTest::newRow("svg") << "v.svg" << false;
    QTest::newRow("tga") << "w.tga" << false;
    QTest::newRow("Chinese name") << QStringLiteral("婚纱照.JPG") << true;
}

void ThumbnailListingTest::extensionRule()
{
    QFETCH(QString, name);
    QFETCH(bool, listed);
    QCOMPARE(IsThumbnailImageName(name), listed);
}

void ThumbnailListingTest::listsImageFilesOfOneFolderInDisplayOrder()
{
    QTemporaryDir dir;
    const auto file = [&](const char *name) { test::WriteBytes(dir.filePath(QLatin1String(name)), "x"); };
    file("a.JPG");
    file("b.png");
    file("c.txt");
    file("d.tif");
    // Written after IMG_10 and named so that plain text order would put IMG_10 first; the expected
    // list puts IMG_2 first, a numeric order.
    file("IMG_10.jpg");
    file("IMG_2.jpg");
    // Makes a folder whose name ends in .jpg, with a picture nested inside it; neither the folder
    // nor the picture may be listed.
    QDir(dir.path()).mkpath("e.jpg/inner.jpg"); // a folder is never listed, nor entered
    test::WriteBytes(dir.filePath("e.jpg/inner.jpg/x.jpg"), "x");
    QDir(dir.path()).mkdir("folder");
    // Of the entries that are not plain files only a link to a file is
    // listed; the names sort after the plain files.
    QStringList listed{"a.JPG", "b.png", "d.tif", "IMG_2.jpg", "IMG_10.jpg"};
    for (const test::SpecialEntry special : test::SpecialEntries()) {
        const QString name = "special-" + test::SpecialEntryName(special) + ".jpg";
        // Each special entry is given b.png and folder as the targets it may point to; only the
        // entries that lead to a regular file are expected.
        QVERIFY(test::MakeSpecialEntry(dir.filePath(name), special, "b.png", "folder"));
        if (test::LeadsToRegularFile(special))
            listed.append(name);
    }

    QCOMPARE(ListThumbnailImages(dir.path()), listed);
}

void ThumbnailListingTest::listsNothingWithoutAFolder_data()
{
    QTest::addColumn<QString>("folder");
    // An empty path would be the working folder to the folder walk; here it
    // is a tree node without a folder.
    QTest::newRow("empty path") << QString();
    QTest::newRow("missing folder") << QStringLiteral("/nonexistent/folder/of/pictures");
    QTest::newRow("a file, not a folder") << QStringLiteral("here.jpg");
}

void ThumbnailListingTest::listsNothingWithoutAFolder()
{
    QFETCH(QString, folder);
    // The working folder holds a picture, so an empty path that listed it would show.
    QTemporaryDir dir;
    test::WriteBytes(dir.filePath("here.jpg"), "x");
    const QString previous = QDir::currentPath();
    // The working folder is switched so that the relative row "here.jpg" names a file that exists,
    // and it is restored before the check so a failure cannot leave it changed.
    QDir::setCurrent(dir.path());
    const QStringList names = ListThumbnailImages(folder);
    QDir::setCurrent(previous);
    QVERIFY2(names.isEmpty(), qPrintable(names.join(',')));
}

void ThumbnailListingTest::batchesMakeTheListing_data()
{
    QTest::addColumn<int>("files");
    QTest::addColumn<int>("firstBatch");
    QTest::addColumn<QList<int>>("batchSizes");
    // Doubling from 1: 1 + 2 + 4 + 8 = 15 takes the files exactly.
    QTest::newRow("each batch twice the one before") << 15 << 1 << QList<int>{1, 2, 4, 8};
    // After 2 and 4, a batch of 8 would exceed the 6 files left, so the last batch holds 6.
    QTest::newRow("the last one what is left") << 12 << 2 << QList<int>{2, 4, 6};
    // A first batch larger than the folder's contents gives one batch with everything.
    QTest::newRow("one batch") << 5 << 200 << QList<int>{5};
    QTest::newRow("no image, no batch") << 0 << 200 << QList<int>{};
}

// Taken together, the batches are the listing, in its order.
void ThumbnailListingTest::batchesMakeTheListing()
{
    QFETCH(int, files);
    QFETCH(int, firstBatch);
    QFETCH(QList<int>, batchSizes);
    QTemporaryDir dir;
    test::WriteBytes(dir.filePath("notes.txt"), "x"); // never listed
    // Files are written in reverse order so that creation order cannot produce the expected
    // listing by chance.
    for (int i = files; i >= 1; --i)
        test::WriteBytes(dir.filePath(QStringLiteral("IMG_%1.jpg").arg(i)), "x");
    QThreadPool pool;
    // Each batch is one result of the future, and results() returns them in the order of their
    // indexes.
    QFuture<QStringList> listing = ListThumbnailImagesInBatches(&pool, dir.path(), firstBatch);
    listing.waitForFinished();
    const QList<QStringList> batches = listing.results();
    QList<int> sizes;
    QStringList joined;
    for (const QStringList &batch : batches) {
        sizes.append(int(batch.size()));
        joined.append(batch);
    }
    QCOMPARE(sizes, batchSizes);
    QCOMPARE(joined, ListThumbnailImages(dir.path()));
    QCOMPARE(joined.size(), files);
}

QTEST_GUILESS_MAIN(ThumbnailListingTest)
#include "tst_thumbnail_listing.moc"
