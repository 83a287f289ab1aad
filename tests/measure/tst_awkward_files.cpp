#include "measure/image_properties.h"

#include <QDir>
#include <QSet>
#include <QTest>

using namespace pixtally;

// Real awkward files kept in tests/data, each named after the fault it shows.
class TestAwkwardFiles : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void measures_data();
    void measures();
    void everyFileHasACase();

private:
    QSet<QString> listed_;
};

void TestAwkwardFiles::measures_data()
{
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<bool>("measured");
    QTest::addColumn<double>("pixelWidth");
    QTest::addColumn<double>("pixelHeight");
    QTest::addColumn<double>("resolution");

    const auto row = [this](const char *name, bool measured, double width = 0, double height = 0,
                            double resolution = 0) {
        listed_.insert(QLatin1String(name));
        QTest::newRow(name) << QString::fromLatin1(name) << measured << width << height << resolution;
    };
    row("png-named.jpg", true, 16, 16, 5906 * 0.0254);
    row("psd-packbits-row-of-no-bytes.psd", true, 40, 1, 96);
    row("jpeg-claims-huge-size.jpg", true, 65500, 65500, 72);
    row("avif-bad-av1-data-leaks-in-libheif.avif", true, 16, 12, 96);
    row("heic-grid-larger-than-its-image.heic", true, 16, 12, 300);
    row("jpeg-named.dat", true, 16, 16, 72);
    row("exif-only-no-jfif.jpg", true, 16, 16, 300);
    row("truncated-in-scan.jpg", true, 16, 16, 72);
    row("truncated-before-frame.jpg", false);
    row("app1-length-past-end.jpg", false);
    row("png-chunk-length-past-end.png", false);
    row("png-text-chunk-length-past-end.png", false);
    row("bmp-header-size-unknown.bmp", false);
    row("gif-truncated-screen.gif", false);
    row("ppm-claims-huge-size.ppm", false);
    row("icns-bad-entry-warns.icns", false);
    row("svg-with-text-aborts.svg", false);
}

void TestAwkwardFiles::measures()
{
    QFETCH(QString, fileName);
    QFETCH(bool, measured);
    ImageProperties p;
    QCOMPARE(ReadImageProperties(QStringLiteral(PIXTALLY_TEST_DATA_DIR "/") + fileName, p), measured);
    if (!measured)
        return;
    QFETCH(double, pixelWidth);
    QFETCH(double, pixelHeight);
    QFETCH(double, resolution);
    QCOMPARE(p.pixelWidth, pixelWidth);
    QCOMPARE(p.pixelHeight, pixelHeight);
    QCOMPARE(p.resolution, resolution);
}

void TestAwkwardFiles::everyFileHasACase()
{
    // A file added to tests/data (say, a fuzzer finding) must say what it should give.
    const QStringList files = QDir(QStringLiteral(PIXTALLY_TEST_DATA_DIR)).entryList(QDir::Files);
    QVERIFY(!files.isEmpty());
    for (const QString &file : files)
        QVERIFY2(listed_.contains(file), qPrintable(file + QStringLiteral(" has no case")));
}

QTEST_GUILESS_MAIN(TestAwkwardFiles)
#include "tst_awkward_files.moc"
