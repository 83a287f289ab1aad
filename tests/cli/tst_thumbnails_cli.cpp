/*
 * Runs the thumbnails command of pixtally-cli on one folder of generated pictures and checks what
 * it produces. It must print the listed names in display order and write one PNG per listed file,
 * and each PNG must match, pixel for pixel, what RenderThumbnailCell draws with the same cache.
 * initTestCase builds the folder once. init points XDG_CACHE_HOME at a new, empty folder before
 * every test function and data row, so a run only finds cache entries made earlier in that same
 * function. Other tests check that a second run uses a painted-over cache entry, that usage errors
 * exit with 2, and that an output path that cannot be made exits with 1.
 */
#include "support/cli_run.h"
#include "support/test_support.h"
#include "thumbnails/thumbnail_cache.h"
#include "thumbnails/thumbnail_cell.h"

#include <QDir>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>

using namespace pixtally;
using pixtally::test::RunCli;

namespace {

// A picture with detail in it, so that any difference in scaling shows.
void MakeGradient(const QString &path, QSize size, const char *format)
{
    // Red grows with x, green with y, and blue takes the low byte of x XOR y, so neighbouring
    // pixels differ and any change in scaling changes the cell. For the 1600-wide picture, x = 800
    // gives red 800 * 255 / 1600 = 127.
    QImage image(size, QImage::Format_RGB32);
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x)
            image.setPixel(x, y, qRgb(x * 255 / size.width(), y * 255 / size.height(), (x ^ y) & 0xFF));
    // QImage::save does not create folders, so the parent path is made first.
    QDir().mkpath(QFileInfo(path).path());
    image.save(path, format);
}

} // namespace

class ThumbnailsCliTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cellsAreThePagesPixels_data();
    void cellsAreThePagesPixels();
    void secondRunReadsTheCache();
    void usageErrors_data();
    void usageErrors();
    void unwritableOutputFails();

private:
    // Holds the picture folder and every output folder, and outlives all data rows, so each row
    // needs its own output name.
    QTemporaryDir dir_;
    QString folder_;
    QStringList names_;
    // Replaced in init; resetting the pointer deletes the previous temporary cache folder along
    // with its entries.
    std::unique_ptr<QTemporaryDir> cacheHome_;
};

void ThumbnailsCliTest::initTestCase()
{
    folder_ = dir_.filePath("order");
    // At 1600 x 1200 this picture is big enough to get a Large cache entry, which
    // secondRunReadsTheCache edits.
    MakeGradient(folder_ + "/IMG_10.jpg", QSize(1600, 1200), "jpg");
    MakeGradient(folder_ + "/IMG_2.png", QSize(600, 900), "png");
    // A non-ASCII name with a blank; at 200 x 100 it gets no cache entry but still gets a cell.
    MakeGradient(folder_ + QStringLiteral("/婚纱 01.tif"), QSize(200, 100), "tiff");
    // Named like a picture but not one: names_ still lists it and the run must still write a cell
    // for it.
    test::WriteBytes(folder_ + "/broken.jpg", "not a picture");
    // The text file and the folder named sub.jpg are absent from names_, so the listing must leave
    // both out.
    test::WriteBytes(folder_ + "/notes.txt", "x");
    QDir().mkpath(folder_ + "/sub.jpg");
    // The listing's order: a file manager's, numbers by value.
    names_ = QStringList{"broken.jpg", "IMG_2.png", "IMG_10.jpg", QStringLiteral("婚纱 01.tif")};
}

void ThumbnailsCliTest::init()
{
    cacheHome_ = std::make_unique<QTemporaryDir>();
    // Set before any run, so both the command and the ThumbnailCache built inside the tests look
    // up their cache under this fresh folder.
    qputenv("XDG_CACHE_HOME", QFile::encodeName(cacheHome_->path()));
}

void ThumbnailsCliTest::cellsAreThePagesPixels_data()
{
    QTest::addColumn<QStringList>("cellOption");
    QTest::addColumn<QSize>("cell");
    // With no --cell option the medium cell is used, the same one that 100x90 selects.
    QTest::newRow("default") << QStringList() << kMediumThumbnailCell;
    QTest::newRow("200x180") << QStringList{"--cell", "200x180"} << kLargeThumbnailCell;
    QTest::newRow("100x90") << QStringList{"--cell", "100x90"} << kMediumThumbnailCell;
    // Each accepted size maps to one of the three cell constants; any other size is a usage error,
    // as usageErrors shows with 300x200.
    QTest::newRow("50x45") << QStringList{"--cell", "50x45"} << kSmallThumbnailCell;
}

void ThumbnailsCliTest::cellsAreThePagesPixels()
{
    QFETCH(QStringList, cellOption);
    QFETCH(QSize, cell);
    // The data tag names the folder (out-default, out-200x180, …), so rows sharing dir_ never
    // write into each other's output.
    const QString output = dir_.filePath(QStringLiteral("out-%1").arg(QTest::currentDataTag()));
    const test::Run run =
        RunCli(QStringList{"thumbnails"} + cellOption + QStringList{"--output", output, folder_});
    QCOMPARE(run.exitCode, 0);
    // Standard output is the four listed names in display order, one per line, ending in a
    // newline, with nothing for the skipped entries.
    QCOMPARE(QString::fromUtf8(run.out), names_.join('\n') + '\n');

    QStringList written = QDir(output).entryList(QDir::Files);
    // Both lists are sorted so that the check is on which files exist, each being the source name
    // plus .png, not on the order entryList returns.
    written.sort();
    QStringList expected;
    for (const QString &name : std::as_const(names_))
        expected << name + ".png";
    expected.sort();
    QCOMPARE(written, expected);

    // The page draws with the same cache, which the run has just filled.
    const ThumbnailCache cache;
    for (const QString &name : std::as_const(names_)) {
        const QImage file(output + "/" + name + ".png");
        // Every cell has exactly the cell's size, whatever the source's shape, and even for
        // broken.jpg.
        QCOMPARE(file.size(), cell);
        const QImage page = RenderThumbnailCell(folder_ + "/" + name, cell, &cache);
        // The loaded PNG is converted to RGB32 so that the comparison is of pixels, not of the
        // format the PNG happens to load in.
        QCOMPARE(file.convertToFormat(QImage::Format_RGB32), page);
    }
}

void ThumbnailsCliTest::secondRunReadsTheCache()
{
    const QString output = dir_.filePath("cached");
    // The first run fills the cache that this function's second run will read.
    QCOMPARE(RunCli({"thumbnails", "--output", output, folder_}).exitCode, 0);
    const ThumbnailCache cache;
    const QString jpeg = folder_ + "/IMG_10.jpg";
    const QString entry = cache.entryPath(jpeg, ThumbnailCache::Flavor::Large);
    QVERIFY(QFile::exists(entry));
    // The 200 x 100 picture is too small to be worth an entry.
    QVERIFY(!QFile::exists(
        cache.entryPath(folder_ + QStringLiteral("/婚纱 01.tif"), ThumbnailCache::Flavor::Large)));

    // An entry painted over (keys kept) shows in the next run's cell.
    QImage painted(entry);
    // The entry's text keys are copied before filling and written back after, so the saved file
    // differs from the first run's entry only in its pixels.
    const QMap<QString, QString> keys = [&] {
        QMap<QString, QString> map;
        for (const QString &key : painted.textKeys())
            map.insert(key, painted.text(key));
        return map;
    }();
    painted.fill(Qt::magenta);
    for (auto it = keys.begin(); it != keys.end(); ++it)
        painted.setText(it.key(), it.value());
    // Saved as PNG over the same entry path, replacing the first run's file.
    QVERIFY(painted.save(entry, "png"));
    QCOMPARE(RunCli({"thumbnails", "--output", output, folder_}).exitCode, 0);
    const QImage cell(output + "/IMG_10.jpg.png");
    // (50, 45) is the centre of the default 100 x 90 cell; magenta there shows the second run drew
    // the cell from the edited cache entry, not from the JPEG's gradient.
    QCOMPARE(cell.pixelColor(50, 45), QColor(Qt::magenta));
}

void ThumbnailsCliTest::usageErrors_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::newRow("no folder") << QStringList{"thumbnails", "--output", "/tmp/x"};
    QTest::newRow("two folders") << QStringList{"thumbnails", "--output", "/tmp/x", "a", "b"};
    QTest::newRow("no output") << QStringList{"thumbnails", "somewhere"};
    // 300x200 is none of the three cell sizes, so it is refused like a malformed command.
    QTest::newRow("a cell the page has not")
        << QStringList{"thumbnails", "--cell", "300x200", "--output", "/tmp/x", "a"};
    QTest::newRow("unknown option") << QStringList{"thumbnails", "--size", "1", "--output", "/tmp/x", "a"};
}

void ThumbnailsCliTest::usageErrors()
{
    QFETCH(QStringList, arguments);
    const test::Run run = RunCli(arguments);
    // Exit code 2 marks a usage error: nothing goes to standard output, and the usage line goes to
    // standard error.
    QCOMPARE(run.exitCode, 2);
    QVERIFY(run.out.isEmpty());
    QVERIFY(run.err.contains("Usage: pixtally-cli thumbnails"));
}

void ThumbnailsCliTest::unwritableOutputFails()
{
    const QString blocker = test::WriteBytes(dir_.filePath("a-file"), "x");
    const test::Run run = RunCli({"thumbnails", "--output", blocker + "/out", folder_});
    // Exit code 1, not 2: the arguments are valid but the run itself fails.
    QCOMPARE(run.exitCode, 1);
    QVERIFY(run.err.contains("cannot create"));
}

QTEST_GUILESS_MAIN(ThumbnailsCliTest)
#include "tst_thumbnails_cli.moc"
