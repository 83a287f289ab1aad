/*
 * Runs ReadImageProperties over each awkward data file in the support table and checks whether it
 * is measured; when it is, the test also checks its pixel size and resolution. A further test
 * fails if the table is empty or if any data file has no entry.
 */
#include "measure/image_properties.h"
#include "support/awkward_data_files.h"

#include <QDir>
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
};

void TestAwkwardFiles::measures_data()
{
    QTest::addColumn<test::AwkwardDataFile>("file");
    for (const test::AwkwardDataFile &file : test::AwkwardDataFiles())
        QTest::newRow(qPrintable(file.name)) << file;
}

void TestAwkwardFiles::measures()
{
    QFETCH(test::AwkwardDataFile, file);
    ImageProperties p;
    QCOMPARE(ReadImageProperties(test::AwkwardDataPath(file), p), file.measured);
    // An unmeasured file has no expected size to compare.
    if (!file.measured)
        return;
    QCOMPARE(p.pixelWidth, file.pixelWidth);
    QCOMPARE(p.pixelHeight, file.pixelHeight);
    QCOMPARE(p.resolution, file.resolution);
}

void TestAwkwardFiles::everyFileHasACase()
{
    QVERIFY(!test::AwkwardDataFiles().isEmpty());
    QCOMPARE(test::AwkwardDataFilesWithoutACase(), QStringList());
}

QTEST_GUILESS_MAIN(TestAwkwardFiles)
#include "tst_awkward_files.moc"
