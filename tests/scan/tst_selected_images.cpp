/*
 * Tests AddSelectedImages and LastPathComponent. AddSelectedImages turns a folder and a list of
 * selected file names into numbered rows of a ResultTable, and LastPathComponent gives the folder
 * name each row shows. Each test builds pictures in a QTemporaryDir and adds them with a unit
 * price text and the same Settings the table was built with. It then reads cells back by column.
 * The return value counts only files that could be measured; totalsChanged fires once even when
 * nothing was measurable, but not at all for an empty selection. The last test lists folders as
 * the thumbnail page does and feeds those names straight back in.
 */
#include "results/result_columns.h"
#include "results/result_table.h"
#include "scan/selected_images.h"
#include "support/native_names.h"
#include "support/picture_fixtures.h"
#include "support/test_support.h"
#include "thumbnails/thumbnail_listing.h"

#include <QSignalSpy>
#include <QtTest>

using namespace pixtally;

namespace {

// A PNG that stores 300 pixels per inch: 600 x 300 pixels print 5.08 x 2.54 cm.
QString MakePhoto(const QString &path, QSize size)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    // 300 dots per inch is 300 / 0.0254 ≈ 11811.02 per metre, rounded to 11811, so 600 pixels are
    // 600 / 11811 m ≈ 5.08 cm.
    const int dotsPerMetre = qRound(300 / 0.0254);
    image.setDotsPerMeterX(dotsPerMetre);
    image.setDotsPerMeterY(dotsPerMetre);
    // QImage::save does not create folders, so the parent folder (order1 in the first test) is
    // made first.
    QDir().mkpath(QFileInfo(path).path());
    // An empty result signals that the picture could not be saved.
    return image.save(path, "PNG") ? path : QString();
}

} // namespace

class SelectedImagesTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void lastPathComponent_data();
    void lastPathComponent();
    void addsMeasurableFilesInOrder();
    void nothingSelectedChangesNothing();
    void nothingMeasurableStillTotals();
    void mergeOptionFoldsTheBatch();
    void folderEndingInSlashGivesEmptyFolderName();
    void namesThatAreNotUtf8();
};

void SelectedImagesTest::lastPathComponent_data()
{
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("name");
    // Each row pairs a folder with the text after its last slash: a trailing slash or the root
    // gives an empty name, and no slash gives the whole text.
    QTest::newRow("a folder") << "/home/shop/orders/order1"
                              << "order1";
    QTest::newRow("the file system root") << "/"
                                          << "";
    QTest::newRow("ending in a slash") << "/home/shop/"
                                       << "";
    QTest::newRow("no slash at all") << "photos"
                                     << "photos";
    QTest::newRow("Chinese") << QStringLiteral("/home/照片/婚纱") << QStringLiteral("婚纱");
}

void SelectedImagesTest::lastPathComponent()
{
    QFETCH(QString, folder);
    QFETCH(QString, name);
    QCOMPARE(LastPathComponent(folder), name);
}

void SelectedImagesTest::addsMeasurableFilesInOrder()
{
    QTemporaryDir dir;
    const QString folder = dir.filePath("order1");
    MakePhoto(folder + "/a.png", QSize(600, 300));
    // A .jpg holding no picture cannot be measured, so it gets no row and is not counted in the
    // returned 2.
    test::WriteBytes(folder + "/broken.jpg", "damaged, not a picture");
    MakePhoto(folder + "/c.png", QSize(300, 300));

    Settings settings;
    ResultTable table(settings);
    QSignalSpy totals(&table, &ResultTable::totalsChanged);
    QCOMPARE(
        AddSelectedImages(table, folder, {"a.png", "broken.jpg", "c.png"}, QStringLiteral("30"), settings),
        2);

    QCOMPARE(table.rowCount(), 2);
    // Numbers run over the added rows only, so c.png is number 2 and the skipped file leaves no
    // gap.
    QCOMPARE(table.cell(0, ColumnNumber), QStringLiteral("1"));
    QCOMPARE(table.cell(0, ColumnFolderName), QStringLiteral("order1"));
    QCOMPARE(table.cell(0, ColumnFileName), QStringLiteral("a.png"));
    QCOMPARE(table.cell(0, ColumnFolderPath), folder);
    // From MakePhoto's 300 dpi: 600 px wide prints as 5.08 cm and 300 px high as 2.54 cm.
    QCOMPARE(table.cell(0, ColumnWidth), QStringLiteral("5.08"));
    QCOMPARE(table.cell(0, ColumnHeight), QStringLiteral("2.54"));
    QCOMPARE(table.cell(0, ColumnUnitPrice), QStringLiteral("30"));
    QCOMPARE(table.cell(1, ColumnNumber), QStringLiteral("2"));
    QCOMPARE(table.cell(1, ColumnFileName), QStringLiteral("c.png"));
    QCOMPARE(ImageFilePath(table.row(1)), folder + "/c.png");
    // The test accepts more than one totalsChanged; what matters is that the totals count the two
    // added files.
    QVERIFY(totals.count() >= 1);
    QCOMPARE(table.totals().files, QStringLiteral("2"));
}

void SelectedImagesTest::nothingSelectedChangesNothing()
{
    QTemporaryDir dir;
    Settings settings;
    ResultTable table(settings);
    QSignalSpy totals(&table, &ResultTable::totalsChanged);
    QCOMPARE(AddSelectedImages(table, dir.path(), {}, QStringLiteral("50.00"), settings), 0);
    QCOMPARE(table.rowCount(), 0);
    QCOMPARE(totals.count(), 0); // not even the totals
}

void SelectedImagesTest::nothingMeasurableStillTotals()
{
    QTemporaryDir dir;
    test::WriteBytes(dir.filePath("x.jpg"), "not a picture");
    Settings settings;
    ResultTable table(settings);
    QSignalSpy totals(&table, &ResultTable::totalsChanged);
    // x.jpg is no picture and gone.png does not exist, so both are skipped; unlike the empty
    // selection, the totals are still announced once.
    QCOMPARE(AddSelectedImages(table, dir.path(), {"x.jpg", "gone.png"}, QStringLiteral("50.00"), settings),
             0);
    QCOMPARE(table.rowCount(), 0);
    QCOMPARE(totals.count(), 1);
}

void SelectedImagesTest::mergeOptionFoldsTheBatch()
{
    QTemporaryDir dir;
    MakePhoto(dir.filePath("a.png"), QSize(600, 300));
    MakePhoto(dir.filePath("b.png"), QSize(300, 600)); // the same print turned
    Settings settings;
    // With mergeSameSize on, rows of one print size fold into a single row whose quantity adds up,
    // and 600x300 matches 300x600.
    settings.mergeSameSize = true;
    ResultTable table(settings);
    // Adding the same images twice gives rows each time; the merge folds them.
    AddSelectedImages(table, dir.path(), {"a.png"}, QStringLiteral("50.00"), settings);
    AddSelectedImages(table, dir.path(), {"a.png", "b.png"}, QStringLiteral("50.00"), settings);
    QCOMPARE(table.rowCount(), 1);
    // a.png twice plus b.png once is three files, folded into one row of quantity 3.
    QCOMPARE(table.cell(0, ColumnQuantity), QStringLiteral("3"));
    QCOMPARE(table.totals().files, QStringLiteral("3"));
}

void SelectedImagesTest::folderEndingInSlashGivesEmptyFolderName()
{
    QTemporaryDir dir;
    MakePhoto(dir.filePath("a.png"), QSize(600, 300));
    Settings settings;
    ResultTable table(settings);
    // As in the data rows, a trailing slash gives an empty folder name, while the folder path
    // column keeps the slash.
    const QString folder = dir.path() + "/";
    QCOMPARE(AddSelectedImages(table, folder, {"a.png"}, QStringLiteral("50.00"), settings), 1);
    QCOMPARE(table.cell(0, ColumnFolderName), QString());
    QCOMPARE(table.cell(0, ColumnFolderPath), folder);
}

// What the thumbnail page does: list a folder, then add what it listed.
void SelectedImagesTest::namesThatAreNotUtf8()
{
    const test::GbkTree tree;
    // The rest of the test needs the tree on disk.
    QVERIFY(tree.made);
    Settings settings;
    ResultTable table(settings);

    // One name lists as readable Chinese and another as three replacement characters; every listed
    // name must still be addable, so each yields a row.
    const QStringList names = ListThumbnailImages(tree.root);
    QVERIFY(names.contains(QStringLiteral("测试.jpg")));
    QVERIFY(names.contains(QStringLiteral("\uFFFD\uFFFD\uFFFD.jpg")));
    QCOMPARE(AddSelectedImages(table, tree.root, names, QStringLiteral("50.00"), settings), names.size());
    QCOMPARE(ListThumbnailImages(tree.gbkFolder()), QStringList{QStringLiteral("照片.jpg")});
    QCOMPARE(AddSelectedImages(table, tree.gbkFolder(), {QStringLiteral("照片.jpg")}, QStringLiteral("50.00"),
                               settings),
             1);

    // Rows are looked up by full path rather than by position.
    QHash<QString, QString> pixelsByPath;
    for (int row = 0; row < table.rowCount(); ++row)
        pixelsByPath.insert(ImageFilePath(table.row(row)), table.cell(row, ColumnPixelSize));
    // Each pixel size is width×height as stored in that file, which shows that the right file was
    // opened.
    QCOMPARE(pixelsByPath.value(tree.gbkFile()), QStringLiteral("3000×2000"));
    QCOMPARE(pixelsByPath.value(tree.unreadableFile()), QStringLiteral("1181×1181"));
    QCOMPARE(pixelsByPath.value(tree.fileInGbkFolder()), QStringLiteral("2000×3000"));
    // The last row came from the second folder, so its folder name is that folder's last
    // component.
    QCOMPARE(table.cell(table.rowCount() - 1, ColumnFolderName), QStringLiteral("订单"));
}

QTEST_GUILESS_MAIN(SelectedImagesTest)
#include "tst_selected_images.moc"
