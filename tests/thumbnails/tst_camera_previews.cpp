/*
 * Builds camera JPEGs with CameraJpegBytes, writes them to a temporary folder and draws them with
 * RenderThumbnailCell, checking which embedded picture each cell came from. The photo, Exif
 * thumbnail and multi-picture preview each get their own solid colour. Sampling the centre of the
 * rectangle FitPictureInCell gives for the photo's size therefore tells the source. Rows cover
 * size and shape checks, broken lengths and offsets, orientation, how many bytes JpegPicture
 * reads, and which ThumbnailCache entries a draw leaves.
 */
#include "measure/byte_source.h"
#include "support/camera_jpegs.h"
#include "support/oriented_pictures.h"
#include "support/picture_fixtures.h"
#include "support/test_support.h"
#include "thumbnails/jpeg_picture.h"
#include "thumbnails/thumbnail_cache.h"
#include "thumbnails/thumbnail_cell.h"

#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtTest>

using namespace pixtally;
using test::CameraJpeg;
using test::NearColour;

namespace {

// The photo, its Exif thumbnail and its larger preview in three colours, so
// a cell tells which of them it was drawn from.
const QColor kPhoto = Qt::red;
const QColor kThumbnail = Qt::green;
const QColor kPreview = Qt::blue;

QImage Solid(QSize size, const QColor &colour)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

// A 4:3 thumbnail of a 3:2 photo, as many cameras store one: the picture
// with black bars above and below.
QImage Letterboxed()
{
    // Rows 7 to 112 are green: a 160 x 106 picture, about 3:2, with 7 black rows above and below.
    QImage image = Solid(QSize(160, 120), Qt::black);
    for (int y = 7; y < 113; ++y) {
        for (int x = 0; x < 160; ++x)
            image.setPixel(x, y, kThumbnail.rgb());
    }
    return image;
}

// The default thumbnail is 4:3; an invalid size leaves the JPEG with no Exif thumbnail, for a
// caller to set its own.
CameraJpeg Camera(QSize photo, QSize thumbnail = QSize(160, 120))
{
    CameraJpeg jpeg;
    jpeg.photo = Solid(photo, kPhoto);
    if (thumbnail.isValid())
        jpeg.exifThumbnail = Solid(thumbnail, kThumbnail);
    return jpeg;
}

QColor CentreOfDrawn(const QImage &cell, QSize photo)
{
    // Samples the centre of the rectangle the photo's shape is fitted into within this cell.
    const QRect drawn = FitPictureInCell(photo.width(), photo.height(), cell.size());
    return cell.pixelColor(drawn.center());
}

std::span<const std::uint8_t> Bytes(const QByteArray &bytes)
{
    // A view that borrows the array's bytes: the QByteArray must outlive it.
    return {reinterpret_cast<const std::uint8_t *>(bytes.constData()), std::size_t(bytes.size())};
}

// Noise the JPEG coder cannot squeeze: a coded photo of some megabytes.
QImage Noise(QSize size)
{
    QImage image(size, QImage::Format_RGB32);
    // A fixed seed gives the same file on every run; each pixel's alpha byte is forced opaque
    // below.
    QRandomGenerator random(7);
    for (int y = 0; y < size.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < size.width(); ++x)
            line[x] = random.generate() | 0xFF000000u;
    }
    return image;
}

} // namespace

// Cameras store small JPEGs of each photo; a cell they cover is drawn from
// them, never from a decode of the photo, and only when they show the photo
// as it is.
class CameraPreviewsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void choice_data();
    void choice();
    void turnedWithThePhoto();
    void readsOnlyTheHeaderAndThePreview();
    void entries_data();
    void entries();

private:
    // One folder for the whole run; files are named by data tag or orientation, so rows do not
    // overwrite each other.
    QTemporaryDir dir_;
};

void CameraPreviewsTest::choice_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QSize>("photo");
    QTest::addColumn<QSize>("cell");
    // drawnFrom is the colour of the picture the cell must come from; each rejected embedded
    // picture falls back to the photo.
    QTest::addColumn<QColor>("drawnFrom");

    const QSize fourThree(1600, 1200);
    QTest::newRow("4:3 photo, 160x120 thumbnail")
        << CameraJpegBytes(Camera(fourThree)) << fourThree << kMediumThumbnailCell << kThumbnail;
    QTest::newRow("a small cell too")
        << CameraJpegBytes(Camera(fourThree)) << fourThree << kSmallThumbnailCell << kThumbnail;
    // The large cell is 200 x 180, so a 4:3 photo fills 200 x 150, more than the 160 x 120
    // thumbnail; in the 100 x 90 cell it fills 100 x 75, which the thumbnail covers.
    QTest::newRow("thumbnail smaller than the cell")
        << CameraJpegBytes(Camera(fourThree)) << fourThree << kLargeThumbnailCell << kPhoto;
    // 160 x 107 is the 3:2 shape rounded, 1.495 against 1.5, and is accepted.
    QTest::newRow("3:2 photo, thumbnail of its shape")
        << CameraJpegBytes(Camera(QSize(1500, 1000), QSize(160, 107))) << QSize(1500, 1000)
        << kMediumThumbnailCell << kThumbnail;
    CameraJpeg letterboxed = Camera(QSize(1500, 1000), QSize());
    letterboxed.exifThumbnail = Letterboxed();
    // The letterboxed thumbnail has the 4:3 shape, so it is refused although its size would cover
    // the cell.
    QTest::newRow("3:2 photo, letterboxed 4:3 thumbnail")
        << CameraJpegBytes(letterboxed) << QSize(1500, 1000) << kMediumThumbnailCell << kPhoto;
    QTest::newRow("portrait thumbnail of a landscape photo")
        << CameraJpegBytes(Camera(fourThree, QSize(120, 160))) << fourThree << kMediumThumbnailCell << kPhoto;

    CameraJpeg progressive = Camera(fourThree);
    progressive.progressive = true;
    // How the photo is coded does not matter when the thumbnail is used.
    QTest::newRow("progressive photo")
        << CameraJpegBytes(progressive) << fourThree << kMediumThumbnailCell << kThumbnail;
    CameraJpeg lying = Camera(fourThree);
    lying.lengthPastData = 5000;
    QTest::newRow("thumbnail length past the Exif block")
        << CameraJpegBytes(lying) << fourThree << kMediumThumbnailCell << kPhoto;
    CameraJpeg cut = Camera(fourThree);
    cut.thumbnailCut = 300;
    QTest::newRow("thumbnail cut short")
        << CameraJpegBytes(cut) << fourThree << kMediumThumbnailCell << kPhoto;

    CameraJpeg withPreview = Camera(fourThree);
    withPreview.preview = Solid(QSize(640, 480), kPreview);
    // The 640 x 480 preview covers the 200 x 150 the large cell needs.
    QTest::newRow("multi-picture preview for the large cell")
        << CameraJpegBytes(withPreview) << fourThree << kLargeThumbnailCell << kPreview;
    // Same file, medium cell: both cover 100 x 75, and the Exif thumbnail is the one taken.
    QTest::newRow("the Exif thumbnail first when it covers")
        << CameraJpegBytes(withPreview) << fourThree << kMediumThumbnailCell << kThumbnail;
    CameraJpeg stereo = withPreview;
    stereo.previewType = 0x020002; // the other picture of a stereo pair
    QTest::newRow("multi-picture image of another type")
        << CameraJpegBytes(stereo) << fourThree << kLargeThumbnailCell << kPhoto;
    CameraJpeg pastEnd = withPreview;
    pastEnd.previewOffsetShift = 100000;
    // An offset moved past the file's end, or 64 bytes off, must not lead to a preview being
    // drawn.
    QTest::newRow("multi-picture preview past the file's end")
        << CameraJpegBytes(pastEnd) << fourThree << kLargeThumbnailCell << kPhoto;
    CameraJpeg misplaced = withPreview;
    misplaced.previewOffsetShift = -64;
    QTest::newRow("multi-picture offset off the preview")
        << CameraJpegBytes(misplaced) << fourThree << kLargeThumbnailCell << kPhoto;
}

void CameraPreviewsTest::choice()
{
    QFETCH(QByteArray, file);
    QFETCH(QSize, photo);
    QFETCH(QSize, cell);
    QFETCH(QColor, drawnFrom);
    const QString path =
        test::WriteBytes(dir_.filePath(QTest::currentDataTag() + QStringLiteral(".jpg")), file);
    const QImage out = RenderThumbnailCell(path, cell);
    // Tolerance 40 allows for JPEG coding of the solid colours; on failure the message is the
    // colour found.
    QVERIFY2(NearColour(CentreOfDrawn(out, photo).rgb(), drawnFrom, 40),
             qPrintable(CentreOfDrawn(out, photo).name()));
    // No black bars: the top and bottom rows of the picture are its colour.
    const QRect drawn = FitPictureInCell(photo.width(), photo.height(), cell);
    // Sampled one pixel inside the top and bottom edges of the drawn rectangle, where the bars of
    // a letterboxed source would lie.
    QVERIFY(NearColour(out.pixel(drawn.center().x(), drawn.top() + 1), drawnFrom, 60));
    QVERIFY(NearColour(out.pixel(drawn.center().x(), drawn.bottom() - 1), drawnFrom, 60));
}

// A phone held upright: photo and thumbnail stored on their side, the
// cell upright and portrait.
void CameraPreviewsTest::turnedWithThePhoto()
{
    // All eight Exif orientations; photo and thumbnail are stored turned or mirrored the same way
    // for each.
    for (int orientation = 1; orientation <= 8; ++orientation) {
        const QSize upright(1200, 1600);
        CameraJpeg jpeg;
        jpeg.orientation = orientation;
        jpeg.photo = test::StoredForOrientation(test::QuarteredPicture(upright), orientation);
        jpeg.exifThumbnail = test::StoredForOrientation(
            test::QuarteredPicture(QSize(120, 160), test::ThumbnailQuarters()), orientation);
        const QString path = test::WriteBytes(dir_.filePath(QStringLiteral("turned-%1.jpg").arg(orientation)),
                                              CameraJpegBytes(jpeg));
        const QImage out = RenderThumbnailCell(path, kMediumThumbnailCell);
        const QRect drawn = FitPictureInCell(upright.width(), upright.height(), kMediumThumbnailCell);
        // A 1200 x 1600 picture in the 100 x 90 cell is 90 high and 1200 / 1600 x 90 = 67.5, so 67
        // wide.
        QCOMPARE(drawn.size(), QSize(67, 90));
        // Matching the thumbnail's quarter colours, inset 2 pixels from the edges, shows the
        // thumbnail was used and turned upright as the photo is.
        QVERIFY2(test::NearQuarters(test::QuarterColours(out, drawn.adjusted(2, 2, -2, -2)),
                                    test::ThumbnailQuarters(), 40),
                 qPrintable(QStringLiteral("orientation %1").arg(orientation)));
    }
}

// The header, then the preview's own bytes: of a photo of megabytes, the
// coded image is never read.
void CameraPreviewsTest::readsOnlyTheHeaderAndThePreview()
{
    CameraJpeg jpeg;
    jpeg.photo = Noise(QSize(2000, 1500));
    jpeg.exifThumbnail = Solid(QSize(160, 120), kThumbnail);
    jpeg.preview = Solid(QSize(640, 480), kPreview);
    const QByteArray bytes = CameraJpegBytes(jpeg);
    // Noise keeps the coded photo above 2 MiB, far beyond the bound below, so reading any of it
    // would show.
    QCOMPARE_GT(bytes.size(), 2 * 1024 * 1024);
    const qsizetype previewBytes = test::PlainJpegBytes(jpeg.preview).size();

    // A smaller and a larger request, each on a fresh ByteSource, so bytesRead starts from zero.
    for (const QSize atLeast : {QSize(100, 75), QSize(200, 150)}) {
        const ByteSource source(Bytes(bytes));
        JpegPicture picture(source);
        QVERIFY(picture.open());
        const QImage preview = picture.readPreview(atLeast);
        QVERIFY(!preview.isNull());
        // The bound is two chunks for the header plus the preview's size when coded on its own.
        QCOMPARE_LE(qint64(source.bytesRead()), qint64(2 * ByteSource::kDefaultChunkSize + previewBytes));
    }
}

void CameraPreviewsTest::entries_data()
{
    QTest::addColumn<QSize>("cell");
    QTest::addColumn<bool>("withPreview");
    QTest::addColumn<QString>("flavor");
    QTest::addColumn<QSize>("entrySize");
    QTest::addColumn<QColor>("entryFrom");
    // Entry sizes follow the 4:3 photo: 128 x 96 for a normal entry, 256 x 192 for a large one.
    // Without a preview, the 160 x 120 thumbnail is too small for 256 x 192, so the photo is
    // decoded.
    QTest::newRow("100x90 cell: a normal entry from the thumbnail")
        << kMediumThumbnailCell << false << "normal" << QSize(128, 96) << kThumbnail;
    QTest::newRow("200x180 cell: a large entry from the decode")
        << kLargeThumbnailCell << false << "large" << QSize(256, 192) << kPhoto;
    QTest::newRow("200x180 cell: a large entry from the preview")
        << kLargeThumbnailCell << true << "large" << QSize(256, 192) << kPreview;
}

// A cell from a camera's preview is cached as any other: the entry is made
// from the best picture read, and the cell drawn from the entry.
void CameraPreviewsTest::entries()
{
    QFETCH(QSize, cell);
    QFETCH(bool, withPreview);
    QFETCH(QString, flavor);
    QFETCH(QSize, entrySize);
    QFETCH(QColor, entryFrom);
    // A fresh cache for each row, so an entry from one row is never read by another.
    QTemporaryDir cacheDir;
    const ThumbnailCache cache(cacheDir.path());
    CameraJpeg jpeg = Camera(QSize(1600, 1200));
    if (withPreview)
        jpeg.preview = Solid(QSize(640, 480), kPreview);
    const QString path = test::WriteBytes(dir_.filePath(QTest::currentDataTag() + QStringLiteral(".jpg")),
                                          CameraJpegBytes(jpeg));

    const QImage made = RenderThumbnailCell(path, cell, &cache);
    const auto other =
        flavor == QLatin1String("normal") ? ThumbnailCache::Flavor::Large : ThumbnailCache::Flavor::Normal;
    const auto wanted =
        flavor == QLatin1String("normal") ? ThumbnailCache::Flavor::Normal : ThumbnailCache::Flavor::Large;
    // Only the flavor the cell needs is written.
    QVERIFY(!QFile::exists(cache.entryPath(path, other)));
    const QImage entry(cache.entryPath(path, wanted));
    QCOMPARE(entry.size(), entrySize);
    QVERIFY(NearColour(entry.pixel(entry.width() / 2, entry.height() / 2), entryFrom, 40));
    // The cell is drawn from the entry, so it shows the entry's colour.
    QVERIFY(NearColour(CentreOfDrawn(made, QSize(1600, 1200)).rgb(), entryFrom, 40));
    // Read back, the entry draws the same cell.
    QCOMPARE(RenderThumbnailCell(path, cell, &cache), made);
}

QTEST_MAIN(CameraPreviewsTest)
#include "tst_camera_previews.moc"
