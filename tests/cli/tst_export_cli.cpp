/*
 * Runs the built command-line tool, named by PIXTALLY_CLI, to check that exporting a saved list
 * gives the same output as scanning its folder, in text, tsv, workbook and PDF. Before each case,
 * init scans the photo folder into a new list and removes what earlier cases wrote beside it.
 * Further cases check where the printed customer, note and scan time come from, and the exit codes
 * and messages for bad arguments.
 */
#include "quote_photos.h"
#include "results/job_side_file.h"
#include "support/cli_run.h"
#include "support/test_support.h"
#include "support/workbook_reader.h"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

using namespace pixtally;
using namespace pixtally::test;

namespace {

// What a reader takes from a written file: the bytes of text and tsv, the
// sheet of a workbook, the text of a PDF without its times (they tell the
// moment of writing).
QByteArray Readable(const QString &format, const QString &path)
{
    // A workbook is compared only by the XML of its first sheet, taken out of the archive.
    if (format == QLatin1String("xlsx"))
        return Unzip(path, "xl/worksheets/sheet1.xml");
    QProcess process;
    if (format == QLatin1String("pdf"))
        process.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")});
    else {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<reader failed>");
    }
    // A reader that fails or runs longer than 30 seconds gives a fixed marker text, which the
    // callers reject as a reference.
    if (!process.waitForFinished(30000) || process.exitCode() != 0)
        return "<reader failed>";
    QString text = QString::fromUtf8(process.readAllStandardOutput());
    // Matches the scan label with its date and clock words, any blanks, then the print label with
    // its two words, as they stand on one line.
    if (format == QLatin1String("pdf"))
        text.remove(QRegularExpression(QStringLiteral("扫描：\\S+ \\S+\\s+打印：\\S+ \\S+")));
    return text.toUtf8();
}

} // namespace

class ExportCliTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void sameAsTheScan_data();
    void sameAsTheScan();
    void customerAndNote_data();
    void customerAndNote();
    void scanTimeOfTheList_data();
    void scanTimeOfTheList();
    void failures_data();
    void failures();

private:
    QTemporaryDir dir_;
    QString folder_;
    QString list_;
    std::unique_ptr<ScopedDataHome> home_;
};

void ExportCliTest::initTestCase()
{
    // Every run needs the tool's path; without it, the suite fails at this point.
    QVERIFY2(!qEnvironmentVariable("PIXTALLY_CLI").isEmpty(), "PIXTALLY_CLI names the built tool");
    folder_ = dir_.filePath(QStringLiteral("婚纱"));
    MakeQuotePhotos(folder_);
}

void ExportCliTest::init()
{
    home_.reset();
    home_ = std::make_unique<ScopedDataHome>();
    // The list name holds the customer in front of a bracketed stamp; sameAsTheScan expects the
    // export to take the customer from that name.
    list_ = dir_.filePath(QStringLiteral("张三影楼[2026-12-14_101010].vlf"));
    QFile::remove(list_);
    // Also removes the file named as the list plus info, so nothing written beside the list by a
    // previous case remains.
    QFile::remove(list_ + QStringLiteral("info"));
    // The list is written by the tool's own scan in vlf form, the form export reads back.
    QCOMPARE(RunCli({"scan", folder_, "--format", "vlf", "--output", list_}).exitCode, 0);
}

void ExportCliTest::sameAsTheScan_data()
{
    QTest::addColumn<QString>("format");
    QTest::addColumn<bool>("toStandardOutput");
    QTest::newRow("txt") << "txt" << false;
    QTest::newRow("txt on standard output") << "txt" << true;
    QTest::newRow("tsv") << "tsv" << false;
    QTest::newRow("tsv on standard output") << "tsv" << true;
    QTest::newRow("xlsx") << "xlsx" << false;
    QTest::newRow("pdf") << "pdf" << false;
}

// A saved list exports as the scan it was saved from writes, the customer
// taken from the list's name.
void ExportCliTest::sameAsTheScan()
{
    QFETCH(QString, format);
    QFETCH(bool, toStandardOutput);
    const QString scanned = dir_.filePath("scan." + format);
    const QString exported = dir_.filePath("export." + format);
    QStringList scanArguments{"scan", folder_, "--format", format, "--customer", "张三影楼"};
    // For tsv, the scan gets neither --format nor --customer, and its bare output is what the
    // export must match.
    if (format == QLatin1String("tsv"))
        scanArguments = QStringList{"scan", folder_};
    // The scan writes tsv only to standard output.
    const bool scanToStandardOutput = toStandardOutput || format == QLatin1String("tsv");
    const Run scan =
        RunCli(scanToStandardOutput ? scanArguments : scanArguments + QStringList{"--output", scanned});
    QCOMPARE(scan.exitCode, 0);
    const QStringList exportArguments{"export", list_, "--format", format};
    const Run run =
        RunCli(toStandardOutput ? exportArguments : exportArguments + QStringList{"--output", exported});
    QCOMPARE(run.exitCode, 0);
    if (toStandardOutput) {
        QVERIFY(!run.out.isEmpty());
        QCOMPARE(run.out, scan.out);
    } else {
        // With --output given, nothing may reach standard output.
        QCOMPARE(run.out, QByteArray());
        // tsv has no scanned file, so the scan's standard output is the reference.
        const QByteArray expected = scanToStandardOutput ? scan.out : Readable(format, scanned);
        // An empty or failed reading would let two failed runs compare equal, so the reference
        // itself is checked first.
        QVERIFY(!expected.isEmpty() && expected != "<reader failed>");
        QCOMPARE(Readable(format, exported), expected);
    }
}

void ExportCliTest::customerAndNote_data()
{
    QTest::addColumn<bool>("sideFile"); // the program kept the list's customer and note beside it
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QString>("customerLine");
    QTest::addColumn<QString>("noteLine");
    // With no side file and no options, the customer comes from the list's name and no note line
    // is printed.
    QTest::newRow("from the name") << false << QStringList() << "客户名称：张三影楼"
                                   << "";
    QTest::newRow("from the side file") << true << QStringList() << "客户名称：李四"
                                        << "备注:加急";
    // Options given on the command line override the side file's customer and note.
    QTest::newRow("options win") << true << QStringList{"--customer", "王五", "--note", "周五取件"}
                                 << "客户名称：王五"
                                 << "备注:周五取件";
}

void ExportCliTest::customerAndNote()
{
    QFETCH(bool, sideFile);
    QFETCH(QStringList, options);
    QFETCH(QString, customerLine);
    QFETCH(QString, noteLine);
    // This side file holds a customer and a note but no scan time; a successful write returns no
    // error.
    if (sideFile)
        QCOMPARE(WriteJobSideFile(list_, JobTexts{QStringLiteral("李四"), QStringLiteral("加急"), {}}),
                 std::nullopt);
    const QString pdf = dir_.filePath("quote.pdf");
    QCOMPARE(RunCli(QStringList{"export", list_, "--format", "pdf", "--output", pdf} + options).exitCode, 0);
    const QString text = QString::fromUtf8(Readable("pdf", pdf));
    QVERIFY2(text.contains(customerLine), qPrintable(text));
    // When no note is expected, even the note label must be absent from the text.
    QVERIFY2(noteLine.isEmpty() ? !text.contains(QStringLiteral("备注:")) : text.contains(noteLine),
             qPrintable(text));
}

void ExportCliTest::scanTimeOfTheList_data()
{
    QTest::addColumn<bool>("sideFile");
    QTest::addColumn<QString>("scanned"); // on the times line
    QTest::newRow("the side file's") << true << "扫描：2026-03-04 05:06:07";
    QTest::newRow("the list file's time without one") << false << "扫描：2025-11-12 13:14:15";
}

// The printed quote of a saved list says when its pictures were scanned: the
// time its side file keeps, else the list file's modification time.
void ExportCliTest::scanTimeOfTheList()
{
    QFETCH(bool, sideFile);
    QFETCH(QString, scanned);
    if (sideFile) {
        // The side file's time and the list file's modification time are set to different moments,
        // so the printed time shows which source was used.
        const JobTexts texts{QStringLiteral("李四"), QString(), QDateTime(QDate(2026, 3, 4), QTime(5, 6, 7))};
        QCOMPARE(WriteJobSideFile(list_, texts), std::nullopt);
    }
    QFile list(list_);
    QVERIFY(list.open(QIODevice::ReadWrite));
    QVERIFY(list.setFileTime(QDateTime(QDate(2025, 11, 12), QTime(13, 14, 15)),
                             QFileDevice::FileModificationTime));
    list.close();

    const QString pdf = dir_.filePath("quote.pdf");
    QCOMPARE(RunCli(QStringList{"export", list_, "--format", "pdf", "--output", pdf}).exitCode, 0);
    QProcess text;
    // The raw pdftotext output is read here, because Readable would cut out the very times line
    // being checked.
    text.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    QVERIFY(text.waitForFinished(30000));
    const QString printed = QString::fromUtf8(text.readAllStandardOutput());
    QVERIFY2(printed.contains(scanned), qPrintable(printed));
}

void ExportCliTest::failures_data()
{
    QTest::addColumn<QStringList>("arguments"); // after "export"
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("message");
    // Usage errors exit with 2; a list that cannot be read exits with 1, and the message names the
    // file.
    QTest::newRow("no format") << QStringList{"LIST"} << 2 << "--format is needed";
    QTest::newRow("unknown format") << QStringList{"LIST", "--format", "vlf"} << 2 << "unknown format: vlf";
    QTest::newRow("workbook without a file")
        << QStringList{"LIST", "--format", "xlsx"} << 2 << "--format xlsx needs --output FILE";
    QTest::newRow("no list") << QStringList{"--format", "txt"} << 2 << "give exactly one list file";
    QTest::newRow("missing list") << QStringList{"missing.vlf", "--format", "txt"} << 1 << "missing.vlf";
}

void ExportCliTest::failures()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);
    QFETCH(QString, message);
    // The data rows write the list as LIST, which is replaced here by the path of the list made in
    // init.
    arguments.replaceInStrings(QStringLiteral("LIST"), list_);
    const Run run = RunCli(QStringList{"export"} + arguments);
    QCOMPARE(run.exitCode, exitCode);
    // A failed run writes nothing to standard output; its message goes to standard error.
    QCOMPARE(run.out, QByteArray());
    QVERIFY2(QString::fromUtf8(run.err).contains(message), run.err.constData());
}

QTEST_GUILESS_MAIN(ExportCliTest)
#include "tst_export_cli.moc"
