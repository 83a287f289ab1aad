/*
 * Tests ThumbnailCache, which keeps thumbnails as the freedesktop thumbnail standard lays out, and
 * how RenderThumbnailCell uses it. The first tests check the parts without files: the file URI of
 * a path, entry names hashed from it, the default folder and entry sizes. The rest write and read
 * entries keyed by a FileStamp of modification time and size. They then draw cells to see whether
 * an entry was read, refused, replaced or written. init gives each test function a fresh
 * byte-named temporary folder, a cache inside it and a 400 x 300 red PNG; cleanup drops them.
 */
#include "support/native_names.h"
#include "support/oriented_pictures.h"
#include "support/picture_fixtures.h"
#include "support/test_support.h"
#include "thumbnails/thumbnail_cache.h"
#include "thumbnails/thumbnail_cell.h"

#include <QImageReader>
#include <QtTest>

#include <sys/stat.h>
#include <utime.h>

using namespace pixtally;
using test::NearColour;

namespace {

FileStamp StampOf(const QString &path)
{
    // Whole seconds and bytes, read with stat; an empty stamp when stat fails.
    struct stat info;
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return {};
    return {qint64(info.st_mtime), qint64(info.st_size)};
}

int ModeOf(const QString &path)
{
    struct stat info;
    // Permission bits only, 07777 masking out the file type; -1 when stat fails, so a missing file
    // never matches a mode.
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? int(info.st_mode & 07777) : -1;
}

void SetModified(const QString &path, qint64 seconds)
{
    // Access and modification times are both set to seconds.
    const utimbuf times{time_t(seconds), time_t(seconds)};
    QCOMPARE(::utime(QFile::encodeName(path).constData(), &times), 0);
}

QImage Solid(QSize size, const QColor &colour)
{
    QImage image(size, QImage::Format_ARGB32);
    image.fill(colour);
    return image;
}

// An entry as a file manager writes one: the keys it must carry, nothing else.
QString PlantEntry(const ThumbnailCache &cache, ThumbnailCache::Flavor flavor, const QString &path,
                   QImage image)
{
    // Without Thumb::Size, the entries planted here are accepted on URI and modification time
    // alone, as the tests that read them expect.
    image.setText("Thumb::URI", QString::fromLatin1(ThumbnailCache::fileUri(path)));
    image.setText("Thumb::MTime", QString::number(StampOf(path).modified));
    const QString entry = cache.entryPath(path, flavor);
    // The flavor's folder may not exist yet; a failed save gives an empty path, which callers
    // check.
    QDir().mkpath(QFileInfo(entry).path());
    return image.save(entry, "png") ? entry : QString();
}

QString PlantEntry(const ThumbnailCache &cache, ThumbnailCache::Flavor flavor, const QString &path,
                   QSize full, const QColor &colour)
{
    // Sized as the cache sizes entries: a 400 x 300 picture at edge 256 gives 256 x 192.
    return PlantEntry(cache, flavor, path,
                      Solid(ThumbnailCache::entrySize(full, ThumbnailCache::edge(flavor)), colour));
}

QColor CentreOf(const QImage &image)
{
    return image.pixelColor(image.width() / 2, image.height() / 2);
}

} // namespace

class ThumbnailCacheTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void fileUri_data();
    void fileUri();
    void entryNameIsTheHashOfTheUri();
    void defaultFolderFollowsXdgCacheHome();
    void entrySize_data();
    void entrySize();
    void writtenEntryReadsBack();
    void invalidEntryIgnored_data();
    void invalidEntryIgnored();
    void renderingUsesAndFillsTheCache();
    void gbkNameSharesTheFileManagersEntry();
    void staleEntryIsReplaced();
    void normalEntryServesSmallCells();
    void carriedThumbnailMakesNoEntry_data();
    void carriedThumbnailMakesNoEntry();
    void bypassed_data();
    void bypassed();
    void entriesAreUpright_data();
    void entriesAreUpright();
    void unwritableCacheStillRenders();

private:
    // Held by pointer so each test function gets new ones in init; cleanup frees the cache before
    // the folder it lives in.
    std::unique_ptr<test::ByteNamedTemporaryDir> dir_;
    std::unique_ptr<ThumbnailCache> cache_;
    QString picture_; // 400 x 300, red
};

void ThumbnailCacheTest::init()
{
    dir_ = std::make_unique<test::ByteNamedTemporaryDir>();
    cache_ = std::make_unique<ThumbnailCache>(dir_->filePath("cache/thumbnails"));
    picture_ = test::MakeSolidPicture(dir_->filePath("photos/red.png"), QSize(400, 300), Qt::red, "png");
}

void ThumbnailCacheTest::cleanup()
{
    cache_.reset();
    dir_.reset();
}

void ThumbnailCacheTest::fileUri_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QByteArray>("uri");
    QTest::newRow("plain") << "/home/jens/photos/me.png" << QByteArray("file:///home/jens/photos/me.png");
    QTest::newRow("blank") << "/tmp/a b.jpg" << QByteArray("file:///tmp/a%20b.jpg");
    QTest::newRow("Chinese name, UTF-8 bytes")
        << QStringLiteral("/照片/1.jpg") << QByteArray("file:///%E7%85%A7%E7%89%87/1.jpg");
    QTest::newRow("characters a path keeps")
        << "/x/!$&'()*+,-.:=@_~" << QByteArray("file:///x/!$&'()*+,-.:=@_~");
    QTest::newRow("characters escaped")
        << "/x/\";#?%[]^`{|}<>" << QByteArray("file:///x/%22%3B%23%3F%25%5B%5D%5E%60%7B%7C%7D%3C%3E");
    // Doubled slashes and .. are resolved before the URI is made.
    QTest::newRow("cleaned") << "/tmp//a/../b.jpg" << QByteArray("file:///tmp/b.jpg");
}

void ThumbnailCacheTest::fileUri()
{
    QFETCH(QString, path);
    QFETCH(QByteArray, uri);
    QCOMPARE(ThumbnailCache::fileUri(path), uri);
}

void ThumbnailCacheTest::entryNameIsTheHashOfTheUri()
{
    // The worked example of the freedesktop Thumbnail Managing Standard.
    const ThumbnailCache cache(QStringLiteral("/home/jens/.cache/thumbnails"));
    // The name is the hex MD5 of the file URI; normal and large entries share it and differ only
    // by folder.
    QCOMPARE(cache.entryPath(QStringLiteral("/home/jens/photos/me.png"), ThumbnailCache::Flavor::Normal),
             QStringLiteral("/home/jens/.cache/thumbnails/normal/c6ee772d9e49320e97ec29a7eb5b1697.png"));
    QCOMPARE(cache.entryPath(QStringLiteral("/home/jens/photos/me.png"), ThumbnailCache::Flavor::Large),
             QStringLiteral("/home/jens/.cache/thumbnails/large/c6ee772d9e49320e97ec29a7eb5b1697.png"));
}

void ThumbnailCacheTest::defaultFolderFollowsXdgCacheHome()
{
    const QByteArray previous = qgetenv("XDG_CACHE_HOME");
    qputenv("XDG_CACHE_HOME", QFile::encodeName(dir_->filePath("xdg")));
    const QString folder = ThumbnailCache::defaultFolder();
    // Restored before the compare, so a failure cannot leave the variable changed for later tests.
    qputenv("XDG_CACHE_HOME", previous);
    QCOMPARE(folder, dir_->filePath("xdg/thumbnails"));
}

void ThumbnailCacheTest::entrySize_data()
{
    QTest::addColumn<QSize>("full");
    QTest::addColumn<int>("edge");
    QTest::addColumn<QSize>("entry");
    QTest::newRow("landscape, large") << QSize(4000, 3000) << 256 << QSize(256, 192);
    QTest::newRow("portrait, large") << QSize(3000, 4000) << 256 << QSize(192, 256);
    // The long side becomes the edge and the short one is scaled and rounded: 4000 x 256 / 6000 =
    // 170.67, so 171.
    QTest::newRow("rounded") << QSize(6000, 4000) << 256 << QSize(256, 171);
    QTest::newRow("normal") << QSize(4000, 3000) << 128 << QSize(128, 96);
    // 3 x 256 / 10000 = 0.08 would round to nothing; one pixel is kept.
    QTest::newRow("a strip keeps one pixel") << QSize(10000, 3) << 256 << QSize(256, 1);
}

void ThumbnailCacheTest::entrySize()
{
    QFETCH(QSize, full);
    QFETCH(int, edge);
    QFETCH(QSize, entry);
    QCOMPARE(ThumbnailCache::entrySize(full, edge), entry);
}

void ThumbnailCacheTest::writtenEntryReadsBack()
{
    const FileStamp stamp = StampOf(picture_);
    // write takes no flavor; the 256 x 192 image lands in large/.
    QVERIFY(cache_->write(picture_, stamp, QSize(400, 300), Solid(QSize(256, 192), Qt::green)));

    const QString entry = cache_->entryPath(picture_, ThumbnailCache::Flavor::Large);
    QVERIFY(QFile::exists(entry));
    // Entry 0600 and folders 0700, matching the thumbnail standard's permissions.
    QCOMPARE(ModeOf(entry), 0600);
    QCOMPARE(ModeOf(cache_->folder()), 0700);
    QCOMPARE(ModeOf(cache_->folder() + "/large"), 0700);
    // Only the entry is left in the folder: the temporary file was renamed.
    QCOMPARE(QDir(cache_->folder() + "/large").entryList(QDir::Files | QDir::Hidden).size(), 1);

    QImageReader reader(entry);
    const QImage image = reader.read();
    QCOMPARE(image.size(), QSize(256, 192));
    QVERIFY(image.hasAlphaChannel()); // 8-bit RGBA, as the thumbnail standard asks
    QCOMPARE(image.text("Thumb::URI").toLatin1(), ThumbnailCache::fileUri(picture_));
    QCOMPARE(image.text("Thumb::MTime").toLongLong(), stamp.modified);
    QCOMPARE(image.text("Thumb::Size").toLongLong(), stamp.size);
    QCOMPARE(image.text("Thumb::Image::Width"), QStringLiteral("400"));
    QCOMPARE(image.text("Thumb::Image::Height"), QStringLiteral("300"));

    // read takes the current stamp and full size, and gives a null image when the entry does not
    // match them.
    const QImage back = cache_->read(picture_, stamp, QSize(400, 300), ThumbnailCache::Flavor::Large);
    QCOMPARE(back.size(), QSize(256, 192));
    QCOMPARE(CentreOf(back), QColor(Qt::green));
}

void ThumbnailCacheTest::invalidEntryIgnored_data()
{
    QTest::addColumn<qint64>("modifiedShift");
    QTest::addColumn<qint64>("sizeShift");
    QTest::addColumn<QSize>("entrySize");
    QTest::addColumn<bool>("valid");
    // The rows set the rules read applies. Modification time and size must match exactly, in
    // either direction. The short side may be one pixel off the 192 a 400 x 300 picture gives, but
    // not two. The long side must be the large edge, lying the picture's way.
    QTest::newRow("valid") << qint64(0) << qint64(0) << QSize(256, 192) << true;
    QTest::newRow("short side one pixel off") << qint64(0) << qint64(0) << QSize(256, 193) << true;
    QTest::newRow("file changed since") << qint64(-5) << qint64(0) << QSize(256, 192) << false;
    QTest::newRow("file older than the entry says") << qint64(5) << qint64(0) << QSize(256, 192) << false;
    QTest::newRow("other file size") << qint64(0) << qint64(1) << QSize(256, 192) << false;
    QTest::newRow("short side two pixels off") << qint64(0) << qint64(0) << QSize(256, 194) << false;
    QTest::newRow("another size class") << qint64(0) << qint64(0) << QSize(128, 96) << false;
    QTest::newRow("turned") << qint64(0) << qint64(0) << QSize(192, 256) << false;
}

void ThumbnailCacheTest::invalidEntryIgnored()
{
    QFETCH(qint64, modifiedShift);
    QFETCH(qint64, sizeShift);
    QFETCH(QSize, entrySize);
    QFETCH(bool, valid);
    const FileStamp stamp = StampOf(picture_);
    // The entry is written under shifted keys and read with the true ones.
    const FileStamp written{stamp.modified + modifiedShift, stamp.size + sizeShift};
    QVERIFY(cache_->write(picture_, written, QSize(400, 300), Solid(entrySize, Qt::green)));
    const QImage back = cache_->read(picture_, stamp, QSize(400, 300), ThumbnailCache::Flavor::Large);
    QCOMPARE(!back.isNull(), valid);
}

void ThumbnailCacheTest::renderingUsesAndFillsTheCache()
{
    // First: decoded, and the entry written.
    const QImage first = RenderThumbnailCell(picture_, kMediumThumbnailCell, cache_.get());
    QCOMPARE(CentreOf(first), QColor(Qt::red));
    // A medium cell leaves a large entry of 256 x 192, not a normal one.
    const QString entry = cache_->entryPath(picture_, ThumbnailCache::Flavor::Large);
    QVERIFY(QFile::exists(entry));
    QCOMPARE(QImageReader(entry).size(), QSize(256, 192));

    // The second rendering gives the same pixels.
    QCOMPARE(RenderThumbnailCell(picture_, kMediumThumbnailCell, cache_.get()), first);

    // Proof the entry is what is drawn: made green under the same keys, the
    // cell turns green.
    QVERIFY(cache_->write(picture_, StampOf(picture_), QSize(400, 300), Solid(QSize(256, 192), Qt::green)));
    // The large cell reads the same entry.
    QCOMPARE(CentreOf(RenderThumbnailCell(picture_, kLargeThumbnailCell, cache_.get())), QColor(Qt::green));
}

void ThumbnailCacheTest::gbkNameSharesTheFileManagersEntry()
{
    QFile red(picture_);
    QVERIFY(red.open(QIODevice::ReadOnly));
    const QString photos = dir_->filePath("photos");
    // The file's name is written from native GBK bytes, not the UTF-8 of its characters.
    QVERIFY(test::WriteNativeFile(test::NativePath(photos, test::kGbkTest + ".png"), red.readAll()));

    // The cell is asked for by the name's characters; the entry must still be keyed by the name's
    // raw bytes.
    QCOMPARE(CentreOf(RenderThumbnailCell(photos + QStringLiteral("/测试.png"), kMediumThumbnailCell,
                                          cache_.get())),
             QColor(Qt::red));
    // A file manager names the entry after the URI of the name's own bytes.
    const QByteArray uri = "file://" + QUrl::toPercentEncoding(photos, "/") + "/%B2%E2%CA%D4.png";
    // Built here from the MD5 of that URI, not through entryPath, so the two are checked
    // independently.
    const QString entry =
        cache_->folder() + QStringLiteral("/large/") +
        QString::fromLatin1(QCryptographicHash::hash(uri, QCryptographicHash::Md5).toHex()) +
        QStringLiteral(".png");
    QImage image;
    QVERIFY2(image.load(entry, "png"), qPrintable(entry));
    QCOMPARE(image.text("Thumb::URI").toLatin1(), uri);
}

void ThumbnailCacheTest::staleEntryIsReplaced()
{
    const FileStamp stamp = StampOf(picture_);
    QVERIFY(cache_->write(picture_, stamp, QSize(400, 300), Solid(QSize(256, 192), Qt::green)));
    // With an older time the stamp no longer matches, so the green entry is refused.
    SetModified(picture_, stamp.modified - 100); // the file was replaced by an older copy

    QCOMPARE(CentreOf(RenderThumbnailCell(picture_, kMediumThumbnailCell, cache_.get())), QColor(Qt::red));
    const QImage rewritten = QImageReader(cache_->entryPath(picture_, ThumbnailCache::Flavor::Large)).read();
    // The rewritten entry carries the new time and the decoded red.
    QCOMPARE(rewritten.text("Thumb::MTime").toLongLong(), stamp.modified - 100);
    QCOMPARE(CentreOf(rewritten), QColor(Qt::red));
}

void ThumbnailCacheTest::normalEntryServesSmallCells()
{
    // A blue 128 x 96 entry in normal/.
    QVERIFY(
        !PlantEntry(*cache_, ThumbnailCache::Flavor::Normal, picture_, QSize(400, 300), Qt::blue).isEmpty());
    QCOMPARE(CentreOf(RenderThumbnailCell(picture_, kSmallThumbnailCell, cache_.get())), QColor(Qt::blue));
    // The 100 x 90 cell fills 100 x 75, within 128 x 96, so the normal entry serves it too.
    QCOMPARE(CentreOf(RenderThumbnailCell(picture_, kMediumThumbnailCell, cache_.get())), QColor(Qt::blue));
    // 128 pixels are too few for a 200 x 180 cell: decoded, and a large/ entry written.
    QCOMPARE(CentreOf(RenderThumbnailCell(picture_, kLargeThumbnailCell, cache_.get())), QColor(Qt::red));
    QVERIFY(QFile::exists(cache_->entryPath(picture_, ThumbnailCache::Flavor::Large)));
}

void ThumbnailCacheTest::carriedThumbnailMakesNoEntry_data()
{
    QTest::addColumn<QSize>("cell");
    QTest::addColumn<QColor>("seen");
    QTest::addColumn<bool>("entry");
    // The document is red and 600 x 400, its thumbnail blue and 160 x 107.
    QTest::newRow("100x90: the thumbnail covers 100 x 66")
        << kMediumThumbnailCell << QColor(Qt::blue) << false;
    QTest::newRow("200x180: it does not cover 200 x 133") << kLargeThumbnailCell << QColor(Qt::red) << true;
}

void ThumbnailCacheTest::carriedThumbnailMakesNoEntry()
{
    QFETCH(QSize, cell);
    QFETCH(QColor, seen);
    QFETCH(bool, entry);
    // A PSD carrying its own thumbnail: when that covers the cell no cache entry is made; when
    // not, the document is decoded and a large entry written.
    test::PsdPicture psd;
    psd.size = QSize(600, 400);
    psd.thumbnailColour = Qt::blue;
    psd.thumbnailSize = QSize(160, 107);
    const QString path = test::WriteBytes(dir_->filePath("photos/poster.psd"), test::PsdPictureBytes(psd));
    QVERIFY(NearColour(CentreOf(RenderThumbnailCell(path, cell, cache_.get())).rgb(), seen, 40));
    QCOMPARE(QFile::exists(cache_->entryPath(path, ThumbnailCache::Flavor::Large)), entry);
}

void ThumbnailCacheTest::bypassed_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("at most 256 pixels") << "small";
    QTest::newRow("inside the cache") << "inside";
}

void ThumbnailCacheTest::bypassed()
{
    QFETCH(QString, kind);
    QString path;
    // The small picture's long side is 256; the other lies inside the cache folder. Both must skip
    // the cache.
    if (kind == QLatin1String("small"))
        path = test::MakeSolidPicture(dir_->filePath("photos/small.png"), QSize(256, 100), Qt::red, "png");
    else
        path = test::MakeSolidPicture(cache_->folder() + "/large/own.png", QSize(400, 300), Qt::red, "png");
    const QSize full = QImageReader(path).size();

    // A planted entry that would otherwise be valid is not read...
    const QString entry = PlantEntry(*cache_, ThumbnailCache::Flavor::Large, path, full, Qt::green);
    // Red within 6 means the decoded picture was drawn, not the green entry.
    QVERIFY(NearColour(CentreOf(RenderThumbnailCell(path, kMediumThumbnailCell, cache_.get())).rgb(), Qt::red,
                       6));
    // ...nor is one written.
    QVERIFY(QFile::remove(entry));
    // Rendered again with no entry present, to see whether one is written.
    RenderThumbnailCell(path, kMediumThumbnailCell, cache_.get());
    QVERIFY(!QFile::exists(entry));
}

void ThumbnailCacheTest::entriesAreUpright_data()
{
    QTest::addColumn<int>("orientation");
    for (int orientation = 1; orientation <= 8; ++orientation)
        QTest::addRow("orientation %d", orientation) << orientation;
}

// A photo stored turned or mirrored gets an entry showing it upright, sized
// by its upright shape; an upright entry another program wrote for it is
// drawn as it is, not turned again.
void ThumbnailCacheTest::entriesAreUpright()
{
    QFETCH(int, orientation);
    // 320 x 200 scaled to the edge 256 gives a 256 x 160 entry.
    const QSize upright(320, 200);
    const QString path =
        test::MakeUprightJpeg(dir_->filePath(QStringLiteral("photos/%1.jpg").arg(orientation)),
                              test::QuarteredPicture(upright), orientation);
    const QRect drawn = FitPictureInCell(upright.width(), upright.height(), kMediumThumbnailCell);
    // Inset 2 pixels so quarter colours are sampled away from the edges.
    const QRect inside = drawn.adjusted(2, 2, -2, -2);

    const QImage made = RenderThumbnailCell(path, kMediumThumbnailCell, cache_.get());
    QVERIFY(test::NearQuarters(test::QuarterColours(made, inside), test::PictureQuarters(), 40));
    const QString entryPath = cache_->entryPath(path, ThumbnailCache::Flavor::Large);
    const QImage entry(entryPath);
    QCOMPARE(entry.size(), QSize(256, 160));
    // The entry itself is upright, whichever orientation the file was stored in.
    QVERIFY(test::NearQuarters(test::QuarterColours(entry, entry.rect()), test::PictureQuarters(), 40));
    // What the entry was made from and what it is read back as draw the same cell.
    QCOMPARE(RenderThumbnailCell(path, kMediumThumbnailCell, cache_.get()), made);

    QVERIFY(QFile::remove(entryPath));
    // A planted upright entry in the thumbnail quarter colours stands for one another program
    // wrote.
    QVERIFY(!PlantEntry(*cache_, ThumbnailCache::Flavor::Large, path,
                        test::QuarteredPicture(QSize(256, 160), test::ThumbnailQuarters()))
                 .isEmpty());
    const QImage planted = RenderThumbnailCell(path, kMediumThumbnailCell, cache_.get());
    // Tolerance 8: the planted colours must come through unturned and nearly as they are.
    QVERIFY(test::NearQuarters(test::QuarterColours(planted, inside), test::ThumbnailQuarters(), 8));
}

void ThumbnailCacheTest::unwritableCacheStillRenders()
{
    // A file where the cache folder should be: nothing can be written there.
    test::WriteBytes(dir_->filePath("blocked"), "x");
    const ThumbnailCache blocked(dir_->filePath("blocked/thumbnails"));
    QCOMPARE(CentreOf(RenderThumbnailCell(picture_, kMediumThumbnailCell, &blocked)), QColor(Qt::red));
    // write reports the failure; the rendering above still gave the decoded picture.
    QVERIFY(!blocked.write(picture_, StampOf(picture_), QSize(400, 300), Solid(QSize(256, 192), Qt::green)));
}

QTEST_GUILESS_MAIN(ThumbnailCacheTest)
#include "tst_thumbnail_cache.moc"
