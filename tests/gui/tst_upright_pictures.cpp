#include "gui/preview_widget.h"
#include "support/oriented_pictures.h"
#include "support/test_support.h"
#include "thumbnails/thumbnail_cell.h"

#include <QImageReader>
#include <QTemporaryDir>
#include <QtTest>

using namespace pixtally;

namespace {

// A landscape picture as it is meant to be seen; its cell and its preview
// are landscape whatever way the file stores it.
constexpr QSize kUpright(320, 200);
// JPEG and HEVC blur the colours a little.
constexpr int kTolerance = 40;

const QStringList kFormats = {QStringLiteral("jpg"), QStringLiteral("tiff"), QStringLiteral("heic")};

} // namespace

// Photos stored turned or mirrored, with their Exif orientation, come out
// upright in a thumbnail cell, in the preview and from the thumbnail a file
// carries. Each is compared with the picture the file was made from, and a
// JPEG or TIFF also with Qt's own reader turning it.
class UprightPicturesTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void everyOrientationUpright_data();
    void everyOrientationUpright();
    void carriedThumbnailUpright_data();
    void carriedThumbnailUpright();

private:
    // The file for a row; empty when this machine's libheif cannot encode.
    QString makeFile(const QString &format, int orientation, const QImage &thumbnail = QImage());

    QTemporaryDir dir_;
    bool heicEncodes_ = false;
};

void UprightPicturesTest::initTestCase()
{
    QVERIFY(dir_.isValid());
    heicEncodes_ = !test::UprightHeicBytes(test::QuarteredPicture(QSize(16, 16)), 1).isEmpty();
}

QString UprightPicturesTest::makeFile(const QString &format, int orientation, const QImage &thumbnail)
{
    const QString path =
        dir_.filePath(QStringLiteral("%1-%2.%3").arg(orientation).arg(thumbnail.isNull()).arg(format));
    const QImage upright = test::QuarteredPicture(kUpright);
    if (format == QLatin1String("jpg"))
        return test::MakeUprightJpeg(path, upright, orientation);
    if (format == QLatin1String("tiff"))
        return test::MakeUprightTiff(path, upright, orientation);
    if (!heicEncodes_)
        return {};
    return test::WriteBytes(path, test::UprightHeicBytes(upright, orientation, thumbnail));
}

void UprightPicturesTest::everyOrientationUpright_data()
{
    QTest::addColumn<QString>("format");
    QTest::addColumn<int>("orientation");
    for (const QString &format : kFormats) {
        for (int orientation = 1; orientation <= 8; ++orientation)
            QTest::addRow("%s, orientation %d", qPrintable(format), orientation) << format << orientation;
    }
}

void UprightPicturesTest::everyOrientationUpright()
{
    QFETCH(QString, format);
    QFETCH(int, orientation);
    const QString path = makeFile(format, orientation);
    if (path.isEmpty())
        QSKIP("libheif has no HEVC encoder here");

    if (format != QLatin1String("heic")) {
        // The file is what it claims: Qt's reader, turning it itself, sees the picture.
        QImageReader qtReader(path);
        qtReader.setAutoTransform(true);
        const QImage seenByQt = qtReader.read();
        QCOMPARE(seenByQt.size(), kUpright);
        QVERIFY(test::NearQuarters(test::QuarterColours(seenByQt, seenByQt.rect()), test::PictureQuarters(),
                                   kTolerance));
    }

    // The cell: fitted by the upright size, the picture upright inside.
    const QImage cell = RenderThumbnailCell(path, kLargeThumbnailCell);
    const QRect drawn = FitPictureInCell(kUpright.width(), kUpright.height(), kLargeThumbnailCell);
    QCOMPARE(drawn, QRect(0, 27, 200, 125));
    QVERIFY(test::NearQuarters(test::QuarterColours(cell, drawn.adjusted(2, 2, -2, -2)),
                               test::PictureQuarters(), kTolerance));
    // White above and below the picture, as for any landscape picture.
    QCOMPARE(QColor(cell.pixel(100, 10)), QColor(Qt::white));
    QCOMPARE(QColor(cell.pixel(100, 170)), QColor(Qt::white));

    // The preview: scaled whole into a tall box, upright.
    const QImage preview = PreviewWidget::readScaled(path, QSize(160, 400));
    QCOMPARE(preview.size(), QSize(160, 100));
    QVERIFY(test::NearQuarters(test::QuarterColours(preview, preview.rect()), test::PictureQuarters(),
                               kTolerance));
}

void UprightPicturesTest::carriedThumbnailUpright_data()
{
    QTest::addColumn<int>("orientation");
    for (int orientation = 1; orientation <= 8; ++orientation)
        QTest::addRow("heic, orientation %d", orientation) << orientation;
}

// A phone's HEIC carries a small thumbnail stored the same way as the photo;
// a small cell is drawn from it, turned like the photo.
void UprightPicturesTest::carriedThumbnailUpright()
{
    QFETCH(int, orientation);
    const QString path = makeFile(QStringLiteral("heic"), orientation,
                                  test::QuarteredPicture(kUpright, test::ThumbnailQuarters()));
    if (path.isEmpty())
        QSKIP("libheif has no HEVC encoder here");
    const QImage cell = RenderThumbnailCell(path, kSmallThumbnailCell);
    const QRect drawn = FitPictureInCell(kUpright.width(), kUpright.height(), kSmallThumbnailCell);
    QCOMPARE(drawn.size(), QSize(50, 31));
    QVERIFY(test::NearQuarters(test::QuarterColours(cell, drawn.adjusted(2, 2, -2, -2)),
                               test::ThumbnailQuarters(), kTolerance));
}

QTEST_MAIN(UprightPicturesTest)
#include "tst_upright_pictures.moc"
