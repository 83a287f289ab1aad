#include "common/text_file.h"
#include "export_fixture.h"
#include "output/pdf_export.h"
#include "output/quote_pages.h"
#include "output/text_export.h"
#include "output/xlsx_export.h"
#include "pricing/customer_store.h"
#include "settings/config_file.h"
#include "settings/profile_store.h"
#include "support/child_process.h"
#include "support/test_support.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <functional>
#include <optional>

using namespace pixtally;
using namespace pixtally::test;

namespace {

// One of the program's saves, writing `path`; why, when it failed.
using Save = std::function<std::optional<FileError>(const QString &path)>;

// A list of 400 rows: every file it makes is far larger than the limit.
QList<ResultRow> LongList()
{
    QList<ResultRow> rows;
    for (int i = 0; i < 200; ++i)
        rows += ScannedRows(QStringLiteral("IMG_%1.JPG").arg(i));
    return rows;
}

} // namespace

Q_DECLARE_METATYPE(Save)

// Every file the program writes, saved while the disk is full (a file-size
// limit in a child process): the save returns the reason, the old file stays
// byte for byte and nothing is left beside it. Without the limit the same
// save works, so the limit is what made it fail.
class FullDiskSavesTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void saveFailsAndKeepsTheOldFile_data();
    void saveFailsAndKeepsTheOldFile();

private:
    ScopedDataHome home_; // the print settings the PDF reads
    ExportTable quote_{LongList()};
};

void FullDiskSavesTest::initTestCase()
{
    quote_.table.updateTotals();
}

void FullDiskSavesTest::saveFailsAndKeepsTheOldFile_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("old");
    QTest::addColumn<int>("limit");
    QTest::addColumn<Save>("save");

    const ResultTable &table = quote_.table;
    const ColumnWidths widths = WidthsHiding({});
    const Quote quote = quote_.quote(widths, table.totals(), "王先生");
    ExportTable shortList(TwoScannedRows());
    QTest::newRow("list") << "job.vlf" << EncodeListFile(shortList.table, widths, "30", Totals{}) << 8192
                          << Save([&table, widths](const QString &path) {
                                 return SaveListFile(path, table, widths, "35", table.totals());
                             });
    QTest::newRow("text export") << "quote.txt" << EncodeGb18030("客户名称：旧客户\r\n") << 8192
                                 << Save([quote](const QString &path) {
                                        return WriteTextExport(path, quote);
                                    });
    const Save workbook = [quote](const QString &path) { return WriteXlsxExport(path, quote); };
    const QByteArray oldWorkbook("PK\x03\x04 an older workbook");
    QTest::newRow("workbook") << "quote.xlsx" << oldWorkbook << 4096 << workbook;
    // The disk fills up at the very end, with the directory of its parts.
    QTemporaryDir whole;
    QVERIFY(!workbook(whole.filePath("whole.xlsx")));
    QTest::newRow("workbook, full at its directory")
        << "quote.xlsx" << oldWorkbook
        << static_cast<int>(QFileInfo(whole.filePath("whole.xlsx")).size() - 10) << workbook;
    QTest::newRow("Config.dat") << "Config.dat" << QByteArray("[Setting]\r\nje=2\r\nblFileName=99\r\n") << 64
                                << Save([widths](const QString &path) {
                                       return SaveWindowSettings(widths, true, {}, ProfileStore(path));
                                   });
    QTest::newRow("CustomInfo.dat") << "CustomInfo.dat" << QByteArray("A\r\n10.00\r\n") << 64
                                    << Save([](const QString &path) {
                                           QList<Customer> customers;
                                           for (int i = 0; i < 20; ++i)
                                               customers.append({QStringLiteral("客户%1").arg(i), "12.50"});
                                           return CustomerStore(path).save(customers);
                                       });
    QTest::newRow("PDF") << "quote.pdf" << QByteArray("%PDF-1.4 an older quote\n%%EOF\n") << 8192
                         << Save([quote](const QString &path) -> std::optional<FileError> {
                                const PdfExportResult result = ExportQuotePdf(quote, path);
                                if (result.ok)
                                    return std::nullopt;
                                return FileError{path, result.error};
                            });
}

void FullDiskSavesTest::saveFailsAndKeepsTheOldFile()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, old);
    QFETCH(int, limit);
    QFETCH(Save, save);

    QTemporaryDir dir;
    const QString path = WriteBytes(dir.filePath(name), old);
    const ChildResult child = RunWithFileSizeLimit(rlim_t(limit), [&] {
        const std::optional<FileError> error = save(path);
        return error ? ("error:" + error->message().toUtf8()) : QByteArray("saved");
    });
    QVERIFY(child.finished);
    const QString said = QString::fromUtf8(child.output);
    QVERIFY2(said.startsWith("error:") && said.size() > 6, qPrintable(said));
    if (name != QLatin1String("quote.pdf")) // the PDF writer tells the reason only
        QVERIFY2(said.contains(path), qPrintable(said));
    QCOMPARE(FileBytes(path), old);
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::System), QStringList{name});

    QCOMPARE(ErrorMessage(save(path)), QString());
    QVERIFY(FileBytes(path).size() > limit);
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::System), QStringList{name});
}

QTEST_MAIN(FullDiskSavesTest)
#include "tst_full_disk_saves.moc"
