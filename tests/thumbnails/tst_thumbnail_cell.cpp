/*
 * Tests the rendering of one thumbnail cell: a picture file is decoded, scaled to fit a cell size
 * and drawn inside a one-pixel border on white, or left white when it cannot be decoded. The data
 * functions build pictures in each supported format, broken and oddly named files, and PSD
 * documents edited byte by byte. The test slots render these and probe pixels of the result.
 * FitPictureInCell and JpegPicture::scaleDenominator are checked directly as plain functions of
 * their arguments. The one temporary folder dir_ holds the files of every row, so each row writes
 * under a name of its own.
 */
#include "measure/image_properties.h"
#include "support/awkward_data_files.h"
#include "support/native_names.h"
#include "support/picture_fixtures.h"
#include "support/test_support.h"
#include "thumbnails/jpeg_picture.h"
#include "thumbnails/thumbnail_cell.h"

#include <QtEndian>
#include <QtTest>

#include <sys/resource.h>
#include <unistd.h>

using namespace pixtally;
using test::NearColour;

namespace {

const QColor kWhite(Qt::white);

// Every pixel of the outermost ring is the border grey.
bool HasBorder(const QImage &cell)
{
    // Checks the top and bottom rows first, then the left and right columns, so each corner is
    // looked at twice.
    for (int x = 0; x < cell.width(); ++x) {
        if (cell.pixel(x, 0) != kThumbnailBorder || cell.pixel(x, cell.height() - 1) != kThumbnailBorder)
            return false;
    }
    for (int y = 0; y < cell.height(); ++y) {
        if (cell.pixel(0, y) != kThumbnailBorder || cell.pixel(cell.width() - 1, y) != kThumbnailBorder)
            return false;
    }
    return true;
}

// Every pixel inside the border is white.
bool BlankInside(const QImage &cell)
{
    // Runs from 1 to one short of each edge so the border ring is skipped; a cell two pixels or
    // less across has no inside and counts as blank.
    for (int y = 1; y < cell.height() - 1; ++y)
        for (int x = 1; x < cell.width() - 1; ++x)
            if (cell.pixel(x, y) != qRgb(255, 255, 255))
                return false;
    return true;
}

} // namespace

class ThumbnailCellTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void fitting_data();
    void fitting();
    void pictureDrawnIntoItsRectangle_data();
    void pictureDrawnIntoItsRectangle();
    void everyFormatDecodes_data();
    void everyFormatDecodes();
    void undecodableFileKeepsWhiteCell_data();
    void undecodableFileKeepsWhiteCell();
    void namesThatAreNotUtf8_data();
    void namesThatAreNotUtf8();
    void awkwardFiles_data();
    void awkwardFiles();
    void measuringATinyFileLeavesDecodesAlone_data();
    void measuringATinyFileLeavesDecodesAlone();
    void embeddedThumbnailWhenItCovers_data();
    void embeddedThumbnailWhenItCovers();
    void psdFloatSamples_data();
    void psdFloatSamples();
    void psdThumbnailClaimingMoreThanTheFile();
    void jpegScale_data();
    void jpegScale();

private:
    // One folder for the whole test object, so the files of all rows and slots sit side by side
    // and are removed together with the object.
    QTemporaryDir dir_;
};

void ThumbnailCellTest::fitting_data()
{
    QTest::addColumn<double>("width");
    QTest::addColumn<double>("height");
    QTest::addColumn<QSize>("cell");
    QTest::addColumn<QRect>("drawn");
    // Worked: 400 x 200 into 100 x 90 scales by 100 / 400 = 0.25 to 100 x 50, centred down by (90
    // - 50) / 2 = 20.
    QTest::newRow("400x200, wider than the cell")
        << 400.0 << 200.0 << kMediumThumbnailCell << QRect(0, 20, 100, 50);
    // Scale 90 / 400 = 0.225 gives 45 x 90; the horizontal offset (100 - 45) / 2 = 27.5 is
    // truncated to 27.
    QTest::newRow("200x400, taller than the cell")
        << 200.0 << 400.0 << kMediumThumbnailCell << QRect(27, 0, 45, 90);
    QTest::newRow("square") << 100.0 << 100.0 << kMediumThumbnailCell << QRect(5, 0, 90, 90);
    // 4000 x 3000 scaled by 50 / 4000 gives 50 x 37.5, cut to 37, with (45 - 37) / 2 = 4 above it.
    QTest::newRow("camera landscape, small cell")
        << 4000.0 << 3000.0 << kSmallThumbnailCell << QRect(0, 4, 50, 37);
    // 3000 x 4000 scaled by 180 / 4000 gives 135 x 180; the offset (200 - 135) / 2 = 32.5 is
    // truncated to 32.
    QTest::newRow("camera portrait, large cell")
        << 3000.0 << 4000.0 << kLargeThumbnailCell << QRect(32, 0, 135, 180);
    QTest::newRow("the cell's own shape") << 1000.0 << 900.0 << kMediumThumbnailCell << QRect(0, 0, 100, 90);
    // The cell's ratio is taken in single precision (0.89999998): a picture a
    // hair flatter than 0.9 counts as taller and fills the height; in double
    // precision it would be drawn 100 x 89.
    QTest::newRow("single-precision cell ratio")
        << 100000000.0 << 89999999.0 << kMediumThumbnailCell << QRect(0, 0, 100, 90);
    // 1 x 1000 scales to 0.09 wide, cut to 0, yet it is still placed at the centre, x = 50.
    QTest::newRow("a sliver: drawn zero wide")
        << 1.0 << 1000.0 << kMediumThumbnailCell << QRect(50, 0, 0, 90);
    // A zero dimension gives a null QRect, not a zero-size rectangle at some offset.
    QTest::newRow("no width") << 0.0 << 100.0 << kMediumThumbnailCell << QRect();
    QTest::newRow("no size at all") << 0.0 << 0.0 << kMediumThumbnailCell << QRect();
}

void ThumbnailCellTest::fitting()
{
    QFETCH(double, width);
    QFETCH(double, height);
    QFETCH(QSize, cell);
    QFETCH(QRect, drawn);
    QCOMPARE(FitPictureInCell(width, height, cell), drawn);
}

void ThumbnailCellTest::pictureDrawnIntoItsRectangle_data()
{
    QTest::addColumn<QSize>("picture");
    QTest::addColumn<QSize>("cell");
    QTest::addColumn<QRect>("drawn");
    QTest::newRow("400x200 in 100x90") << QSize(400, 200) << kMediumThumbnailCell << QRect(0, 20, 100, 50);
    QTest::newRow("200x400 in 100x90") << QSize(200, 400) << kMediumThumbnailCell << QRect(27, 0, 45, 90);
    QTest::newRow("400x200 in 200x180") << QSize(400, 200) << kLargeThumbnailCell << QRect(0, 40, 200, 100);
    // 20 x 10 is scaled up tenfold to 200 x 100, centred down by (180 - 100) / 2 = 40.
    QTest::newRow("smaller than the cell is enlarged")
        << QSize(20, 10) << kLargeThumbnailCell << QRect(0, 40, 200, 100);
}

void ThumbnailCellTest::pictureDrawnIntoItsRectangle()
{
    QFETCH(QSize, picture);
    QFETCH(QSize, cell);
    QFETCH(QRect, drawn);
    const QString path = test::MakeSolidPicture(
        dir_.filePath(QStringLiteral("%1x%2.png").arg(picture.width()).arg(picture.height())), picture,
        Qt::red, "png");
    // The picture is solid red and the check below allows no tolerance, so scaling must not blend
    // red into the white margin at the edges of the drawn rectangle.
    const QImage out = RenderThumbnailCell(path, cell);
    QCOMPARE(out.size(), cell);
    QVERIFY(HasBorder(out));
    // Inside the border: red exactly over the drawn rectangle, white elsewhere.
    const QRect inside = QRect(QPoint(0, 0), cell).adjusted(1, 1, -1, -1);
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        for (int x = inside.left(); x <= inside.right(); ++x) {
            const QColor expected = drawn.contains(x, y) ? QColor(Qt::red) : kWhite;
            if (!NearColour(out.pixel(x, y), expected, 0))
                QFAIL(qPrintable(
                    QStringLiteral("pixel %1,%2 is %3").arg(x).arg(y).arg(out.pixel(x, y), 8, 16)));
        }
    }
}

void ThumbnailCellTest::everyFormatDecodes_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QColor>("colour");
    QTest::addColumn<int>("tolerance");
    const QColor colour(30, 90, 200);
    // The picture is written in a scratch folder that is removed when the lambda returns; only the
    // bytes read before then are kept.
    const auto encoded = [&](const char *format) {
        QTemporaryDir scratch;
        QFile file(test::MakeSolidPicture(scratch.filePath("x"), QSize(300, 200), colour, format));
        file.open(QIODevice::ReadOnly);
        return file.readAll();
    };
    // The tolerance is set per row: 0 for the lossless encodings, larger for JPEG, GIF, WebP and
    // HEIF, whose encoding shifts the colour.
    QTest::newRow("jpeg") << "a.jpg" << encoded("jpg") << colour << 6;
    QTest::newRow("png") << "a.png" << encoded("png") << colour << 0;
    QTest::newRow("bmp") << "a.bmp" << encoded("bmp") << colour << 0;
    QTest::newRow("gif") << "a.gif" << encoded("gif") << colour << 8;
    QTest::newRow("tiff") << "a.tif" << encoded("tiff") << colour << 0;
    QTest::newRow("webp") << "a.webp" << encoded("webp") << colour << 8;
    // The format comes from the bytes, not the name.
    QTest::newRow("png named jpg") << "png.jpg" << encoded("png") << colour << 0;
    QTest::newRow("jpeg named png") << "jpeg.png" << encoded("jpg") << colour << 6;

    // One PsdPicture is changed step by step, so each row inherits the fields set before it: every
    // row from packbits on keeps packBits = true, and depth and version are set back before the
    // next change.
    test::PsdPicture psd;
    psd.size = QSize(300, 200);
    psd.colour = colour;
    QTest::newRow("psd rgb raw") << "a.psd" << test::PsdPictureBytes(psd) << colour << 0;
    psd.packBits = true;
    QTest::newRow("psd rgb packbits") << "b.psd" << test::PsdPictureBytes(psd) << colour << 0;
    psd.depth = 16;
    QTest::newRow("psd 16-bit rgb") << "c.psd" << test::PsdPictureBytes(psd) << colour << 0;
    psd.depth = 32;
    // Float samples are turned into 8-bit colour, so the row allows one step of difference.
    QTest::newRow("psd 32-bit float rgb") << "c32.psd" << test::PsdPictureBytes(psd) << colour << 1;
    psd.depth = 8;
    psd.version = 2;
    QTest::newRow("psb packbits") << "d.psb" << test::PsdPictureBytes(psd) << colour << 0;
    psd.version = 1;
    psd.colorMode = 2;
    QTest::newRow("psd indexed") << "e.psd" << test::PsdPictureBytes(psd) << colour << 0;
    psd.colorMode = 4;
    psd.colour = Qt::red;
    QTest::newRow("psd cmyk") << "f.psd" << test::PsdPictureBytes(psd) << QColor(Qt::red) << 0;
    psd.colorMode = 1;
    psd.colour = QColor(128, 128, 128);
    QTest::newRow("psd grey") << "g.psd" << test::PsdPictureBytes(psd) << psd.colour << 0;

    // HeifPictureBytes may return empty bytes; the row is then left out rather than failing.
    const QByteArray heic = test::HeifPictureBytes(QSize(320, 208), colour, false);
    if (!heic.isEmpty())
        QTest::newRow("heic") << "a.heic" << heic << colour << 12;
    const QByteArray avif = test::HeifPictureBytes(QSize(320, 208), colour, true);
    if (!avif.isEmpty())
        QTest::newRow("avif") << "a.avif" << avif << colour << 12;
}

void ThumbnailCellTest::everyFormatDecodes()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, bytes);
    QFETCH(QColor, colour);
    QFETCH(int, tolerance);
    QVERIFY(!bytes.isEmpty());
    // Each row writes under formats/ with its own name, so the file keeps the row's extension even
    // where the extension contradicts the bytes.
    const QString path = test::WriteBytes(dir_.filePath(QStringLiteral("formats/") + name), bytes);
    const QImage out = RenderThumbnailCell(path, kMediumThumbnailCell);
    QVERIFY(HasBorder(out));
    // 300 x 200 (and the HEIF's 320 x 208) fill the width: white above, the picture in the middle.
    QVERIFY(NearColour(out.pixel(50, 3), kWhite, 0));
    QVERIFY2(NearColour(out.pixel(50, 45), colour, tolerance),
             qPrintable(QString::number(out.pixel(50, 45), 16)));
}

void ThumbnailCellTest::undecodableFileKeepsWhiteCell_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("text named jpg") << "text.jpg" << QByteArray("not a picture at all");
    QTest::newRow("empty file") << "empty.png" << QByteArray();
    QByteArray cut = test::PsdPictureBytes(test::PsdPicture());
    // A quarter of a valid document keeps its header but loses its pixel data.
    QTest::newRow("psd without its pixels") << "cut.psd" << cut.left(cut.size() / 4);
    QFile truncated(QStringLiteral(PIXTALLY_TEST_DATA_DIR "/truncated-before-frame.jpg"));
    QVERIFY(truncated.open(QIODevice::ReadOnly));
    QTest::newRow("jpeg cut before its frame") << "truncated.jpg" << truncated.readAll();
    QTest::newRow("missing file") << "missing.jpg" << QByteArray("<none>");
}

void ThumbnailCellTest::undecodableFileKeepsWhiteCell()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, bytes);
    QString path = dir_.filePath(QStringLiteral("bad/") + name);
    if (bytes != "<none>")
        test::WriteBytes(path, bytes);
    // Every cell size is tried, since each must come back at its own size and with its border even
    // when nothing is decoded.
    for (const QSize cell : {kLargeThumbnailCell, kMediumThumbnailCell, kSmallThumbnailCell}) {
        const QImage out = RenderThumbnailCell(path, cell);
        QCOMPARE(out.size(), cell);
        QVERIFY(HasBorder(out));
        QVERIFY(BlankInside(out));
    }
}

void ThumbnailCellTest::namesThatAreNotUtf8_data()
{
    QTest::addColumn<QByteArray>("name"); // the bytes below the test's folder
    QTest::addColumn<QString>("shown");   // the program's text for them
    QTest::addColumn<QByteArray>("bytes");
    const QColor colour(30, 90, 200);
    // Declared outside the lambda so the files live on across calls; each file is named after its
    // format, so the encodings do not overwrite one another.
    QTemporaryDir scratch;
    const auto encoded = [&](const char *format) {
        QFile file(test::MakeSolidPicture(scratch.filePath(format), QSize(300, 200), colour, format));
        file.open(QIODevice::ReadOnly);
        return file.readAll();
    };
    QTest::newRow("jpeg with a gbk name")
        << test::kGbkTest + ".jpg" << QStringLiteral("测试.jpg") << encoded("jpg");
    // Qt's readers get a device opened by the bytes.
    QTest::newRow("png in a gbk folder")
        << test::kGbkOrder + "/a.png" << QStringLiteral("订单/a.png") << encoded("png");
    test::PsdPicture psd;
    psd.size = QSize(300, 200);
    psd.colour = colour;
    // Bytes that are not valid UTF-8 have no exact text form and show as U+FFFD; the row expects
    // the file to be reached from that text all the same.
    QTest::newRow("psd with an unreadable name")
        << QByteArray("\xFF\xFE\xFD.psd") << QStringLiteral("\uFFFD\uFFFD\uFFFD.psd")
        << test::PsdPictureBytes(psd);
    // libheif opens the file by its name itself.
    const QByteArray heic = test::HeifPictureBytes(QSize(320, 208), colour, false);
    if (!heic.isEmpty())
        QTest::newRow("heic with a gbk name")
            << test::kGbkTest + ".heic" << QStringLiteral("测试.heic") << heic;
}

void ThumbnailCellTest::namesThatAreNotUtf8()
{
    QFETCH(QByteArray, name);
    QFETCH(QString, shown);
    QFETCH(QByteArray, bytes);
    test::ByteNamedTemporaryDir dir;
    // The folder as native bytes, so the names of the rows can be joined to it as bytes rather
    // than through QString.
    const QByteArray folder = QFile::encodeName(dir.path());
    // A name that holds a slash needs its folder made first, under its native bytes.
    if (name.contains('/'))
        QVERIFY(test::MakeNativeFolder(folder + "/" + name.left(name.indexOf('/'))));
    QVERIFY(test::WriteNativeFile(folder + "/" + name, bytes));
    const QString extension = shown.mid(shown.lastIndexOf(QLatin1Char('.')));
    // A copy under a plain name with the same extension gives the reference rendering, so the
    // final comparison shows that the odd name changed nothing in the decode.
    const QString copy = test::WriteBytes(dir.filePath(QStringLiteral("copy") + extension), bytes);

    const QImage out = RenderThumbnailCell(dir.filePath(shown), kMediumThumbnailCell);
    // The cell must not be blank, so two renders that both failed cannot pass the comparison
    // below.
    QVERIFY(!BlankInside(out));
    QCOMPARE(out, RenderThumbnailCell(copy, kMediumThumbnailCell));
}

void ThumbnailCellTest::awkwardFiles_data()
{
    // The real awkward files of tests/data (named after their faults, some of
    // them fuzzer findings) in every cell size: each gets its cell, with a
    // picture in it or white.
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("drawn");
    // Each data file carries whether its thumbnail is expected to be drawn, and the row takes the
    // file's name.
    for (const test::AwkwardDataFile &file : test::AwkwardDataFiles())
        QTest::newRow(qPrintable(file.name)) << test::AwkwardDataPath(file) << file.thumbnailDrawn;
}

void ThumbnailCellTest::awkwardFiles()
{
    QFETCH(QString, path);
    QFETCH(bool, drawn);
    for (const QSize cell : {kLargeThumbnailCell, kMediumThumbnailCell, kSmallThumbnailCell}) {
        const QImage out = RenderThumbnailCell(path, cell);
        QCOMPARE(out.size(), cell);
        QVERIFY(HasBorder(out));
        // A file expected to be drawn must leave some pixel inside the border that is not white;
        // any other file must leave the inside wholly white.
        QCOMPARE(!BlankInside(out), drawn);
    }
}

void ThumbnailCellTest::measuringATinyFileLeavesDecodesAlone_data()
{
    // Pictures whose reduced decode takes a few megabytes: more than a
    // 20-byte file may decode to when it is measured.
    QTest::addColumn<QString>("format");
    QTest::addColumn<QSize>("size");
    QTest::newRow("tiff, read by Qt") << QStringLiteral("tif") << QSize(1200, 900);
    QTest::newRow("jpeg, read by our decoder at 1/8") << QStringLiteral("jpg") << QSize(4800, 3600);
}

void ThumbnailCellTest::measuringATinyFileLeavesDecodesAlone()
{
    // The measuring of a file Qt decodes bounds that decode by the file's
    // size; the bound must not become every other decode's in the process.
    QFETCH(QString, format);
    QFETCH(QSize, size);
    // A 2 x 2 binary PPM: an 11-byte header followed by 2 * 2 * 3 = 12 sample bytes, 23 bytes in
    // all.
    const QString tiny =
        test::WriteBytes(dir_.filePath("tiny.ppm"), QByteArray("P6 2 2 255\n", 11) + QByteArray(12, '\x80'));
    ImageProperties properties;
    // The measuring comes first, so any bound it left behind would fall on the large decode that
    // follows.
    QVERIFY(ReadImageProperties(tiny, properties));
    QCOMPARE(properties.pixelWidth, 2.0);

    const QString path = test::MakeSolidPicture(dir_.filePath(QStringLiteral("big.") + format), size,
                                                Qt::darkGreen, qPrintable(format));
    // The large cell asks for the biggest reduced decode of the rows, far more than a bound taken
    // from the 23-byte file would allow, and the check expects a picture.
    const QImage out = RenderThumbnailCell(path, kLargeThumbnailCell);
    QVERIFY(!BlankInside(out));
}

void ThumbnailCellTest::embeddedThumbnailWhenItCovers_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QSize>("cell");
    QTest::addColumn<QColor>("seen");
    // The document is red, its thumbnail (64 x 43) blue. A 50 x 45 cell draws
    // 50 x 33, which the thumbnail covers; a 100 x 90 cell needs the document.
    test::PsdPicture psd;
    psd.thumbnailColour = Qt::blue;
    const QByteArray withThumbnail = test::PsdPictureBytes(psd);
    QTest::newRow("psd, small cell: its thumbnail")
        << "a.psd" << withThumbnail << kSmallThumbnailCell << QColor(Qt::blue);
    QTest::newRow("psd, medium cell: its merged image")
        << "a.psd" << withThumbnail << kMediumThumbnailCell << QColor(Qt::red);
    // A resource block of no known signature ends the walk of the resources,
    // for the thumbnail as for the measuring's resolution.
    QByteArray foreignFirst = withThumbnail;
    // At offset 30 lies the big-endian length of the image resources section; its first block
    // starts 4 bytes later.
    const qsizetype resources = 26 + 4;                            // header, empty colour mode data
    // 12 bytes: four signature bytes, a two-byte id, a two-byte empty name and a four-byte data
    // size of zero.
    const QByteArray foreignBlock("XXXX\x04\x00\0\0\0\0\0\0", 12); // id, empty name, no data
    // Inserted at the start of the resources, the foreign block comes before the thumbnail block.
    foreignFirst.insert(resources + 4, foreignBlock);
    // The section length is raised by the 12 inserted bytes, so the section still ends where the
    // document's next section begins.
    qToBigEndian(qFromBigEndian<quint32>(foreignFirst.constData() + resources) + quint32(foreignBlock.size()),
                 foreignFirst.data() + resources);
    QTest::newRow("psd, thumbnail after a block of no known signature: its merged image")
        << "c.psd" << foreignFirst << kSmallThumbnailCell << QColor(Qt::red);
    // An invalid QColor makes the fixture write no thumbnail, as the row's name states.
    psd.thumbnailColour = QColor();
    QTest::newRow("psd without a thumbnail")
        << "b.psd" << test::PsdPictureBytes(psd) << kSmallThumbnailCell << QColor(Qt::red);
    // A red primary image with a blue thumbnail, like the PSD rows above.
    const QByteArray heic = test::HeifPictureBytes(QSize(240, 160), Qt::red, false, Qt::blue, 64);
    if (!heic.isEmpty()) {
        QTest::newRow("heic, small cell: its thumbnail")
            << "a.heic" << heic << kSmallThumbnailCell << QColor(Qt::blue);
        QTest::newRow("heic, medium cell: its primary image")
            << "a.heic" << heic << kMediumThumbnailCell << QColor(Qt::red);
    }
}

void ThumbnailCellTest::embeddedThumbnailWhenItCovers()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, bytes);
    QFETCH(QSize, cell);
    QFETCH(QColor, seen);
    const QString path = test::WriteBytes(dir_.filePath(QStringLiteral("embedded/") + name), bytes);
    const QImage out = RenderThumbnailCell(path, cell);
    const QPoint centre(cell.width() / 2, cell.height() / 2);
    // A tolerance of 40 only has to tell red from blue, so lossy encoding and scaling of either
    // image do not matter.
    QVERIFY2(NearColour(out.pixel(centre), seen, 40), qPrintable(QString::number(out.pixel(centre), 16)));
}

void ThumbnailCellTest::psdFloatSamples_data()
{
    // A grey document of 32-bit samples, every sample the given float.
    QTest::addColumn<quint32>("bits");
    QTest::addColumn<int>("grey");
    // IEEE single-precision bit patterns, given as integers so that NaN payloads are spelled
    // exactly: 0.5 becomes 128, values above 1 and infinity become 255, and negatives and every
    // NaN become 0.
    QTest::newRow("0.5") << quint32(0x3F000000) << 128;
    QTest::newRow("beyond 1") << quint32(0x40000000) << 255;
    QTest::newRow("below 0") << quint32(0xBF800000) << 0;
    QTest::newRow("infinity") << quint32(0x7F800000) << 255;
    QTest::newRow("not a number") << quint32(0x7FC00000) << 0;
    QTest::newRow("not a number, all bits set") << quint32(0xFFFFFFFF) << 0;
}

void ThumbnailCellTest::psdFloatSamples()
{
    QFETCH(quint32, bits);
    QFETCH(int, grey);
    test::PsdPicture psd;
    psd.size = QSize(30, 20);
    psd.colorMode = 1;
    psd.depth = 32;
    QByteArray bytes = test::PsdPictureBytes(psd);
    // 30 * 20 = 600 samples for the one grey channel, 2400 bytes at 4 bytes each.
    const qsizetype samples = psd.size.width() * psd.size.height();
    QByteArray sample;
    // Most significant byte first, since PSD stores its samples big-endian.
    for (int shift : {24, 16, 8, 0})
        sample.append(char(bits >> shift & 0xFF));
    // Relies on the fixture's default writing its float samples raw as the last bytes of the file;
    // replacing them with the same count keeps every length in the header valid.
    bytes.chop(samples * 4);
    bytes.append(sample.repeated(samples));
    const QString path = test::WriteBytes(dir_.filePath(QStringLiteral("float.psd")), bytes);
    const QImage out = RenderThumbnailCell(path, kMediumThumbnailCell);
    // (50, 45) lies inside the picture, since 30 x 20 fills the width of the 100 x 90 cell.
    QVERIFY2(NearColour(out.pixel(50, 45), QColor(grey, grey, grey), 1),
             qPrintable(QString::number(out.pixel(50, 45), 16)));
}

void ThumbnailCellTest::psdThumbnailClaimingMoreThanTheFile()
{
    // Its image resources and its thumbnail claim 3 GB in a file of a few
    // KB: nothing of that is allocated. With a gigabyte more address space
    // than the test has, a reader that believed the claim would fail.
    test::PsdPicture psd;
    psd.thumbnailColour = Qt::blue;
    QByteArray bytes = test::PsdPictureBytes(psd);
    const qsizetype resources = 26 + 4; // header, empty colour mode data
    // Confirms the thumbnail resource is still the first block, so the offsets below land on its
    // length fields.
    QCOMPARE(bytes.mid(resources + 4, 6), QByteArray("8BIM\x04\x0C"));
    // The length of the resources section is set far beyond the size of the file.
    bytes.replace(resources, 4, QByteArray("\xF0\0\0\0", 4));
    // The thumbnail block's own data size is likewise made huge.
    bytes.replace(resources + 4 + 8, 4, QByteArray("\xC0\0\0\0", 4)); // after "8BIM", id, empty name
    const QString path = test::WriteBytes(dir_.filePath(QStringLiteral("claims.psd")), bytes);

    rlimit previous;
    // The previous limit is kept so it can be restored right after the one render.
    QVERIFY(::getrlimit(RLIMIT_AS, &previous) == 0);
    QFile statm(QStringLiteral("/proc/self/statm"));
    QVERIFY(statm.open(QIODevice::ReadOnly));
    // The first field of /proc/self/statm is the total program size in pages; multiplied by the
    // page size it gives the address space already in use.
    const rlim_t used =
        rlim_t(statm.readAll().split(' ').value(0).toULongLong()) * rlim_t(::sysconf(_SC_PAGESIZE));
    rlimit limited = previous;
    // One gigabyte above current use, less than the sizes claimed in the file, so allocating a
    // claimed size would fail.
    limited.rlim_cur = used + (rlim_t(1) << 30);
    QVERIFY(::setrlimit(RLIMIT_AS, &limited) == 0);
    // The limit is restored before any check, so a failing comparison cannot leave the rest of the
    // run under it.
    const QImage out = RenderThumbnailCell(path, kSmallThumbnailCell);
    ::setrlimit(RLIMIT_AS, &previous);

    QCOMPARE(out.size(), kSmallThumbnailCell);
    QVERIFY(HasBorder(out));
    // The merged image lies past the resources the file claims: none is read.
    QVERIFY(BlankInside(out));
}

void ThumbnailCellTest::jpegScale_data()
{
    QTest::addColumn<QSize>("full");
    QTest::addColumn<QSize>("atLeast");
    QTest::addColumn<int>("denominator");
    // 4000 x 3000 at 1/8 is 500 x 375, which still covers 200 x 150.
    QTest::newRow("camera photo, large cell") << QSize(4000, 3000) << QSize(200, 150) << 8;
    QTest::newRow("1/8 exactly covers") << QSize(1600, 1200) << QSize(200, 150) << 8;
    // 1593 / 8 = 199.125 is rounded up to 200, so 1/8 still covers; 1592 / 8 = 199 falls a pixel
    // short, and 1/4 gives 398.
    QTest::newRow("1/8 rounds up to cover") << QSize(1593, 1200) << QSize(200, 150) << 8;
    QTest::newRow("1/8 one pixel short: 1/4") << QSize(1592, 1200) << QSize(200, 150) << 4;
    // 1000 / 8 = 125 is under the 150 needed in height, so 1/4 (250) is chosen although the width
    // alone would allow 1/8.
    QTest::newRow("height decides") << QSize(4000, 1000) << QSize(200, 150) << 4;
    // 500 x 400 at 1/4 is 125 x 100, too small; 1/2 gives 250 x 200.
    QTest::newRow("half size") << QSize(500, 400) << QSize(200, 150) << 2;
    // 300 x 200 at 1/2 is 150 x 100, short in both directions, so the whole picture is decoded.
    QTest::newRow("small picture: whole") << QSize(300, 200) << QSize(200, 150) << 1;
    // 6000 x 4000 at 1/8 is 750 x 500, which covers 256 x 171.
    QTest::newRow("cache entry size") << QSize(6000, 4000) << QSize(256, 171) << 8;
}

void ThumbnailCellTest::jpegScale()
{
    QFETCH(QSize, full);
    QFETCH(QSize, atLeast);
    QFETCH(int, denominator);
    QCOMPARE(JpegPicture::scaleDenominator(full, atLeast), denominator);
}

QTEST_GUILESS_MAIN(ThumbnailCellTest)
#include "tst_thumbnail_cell.moc"
