/*
 * Exports a print job to PDF and checks the file with command-line tools: pdfinfo for the page
 * count and A4 size, pdftotext for the text, and pdffonts for the embedded faces. A second case
 * points the export at a folder that does not exist and expects a failure with zero pages and no
 * file left behind. initTestCase fails the run before either case if any of the three tools is
 * missing from the path.
 */
#include "output/pdf_export.h"
#include "output/print_job.h"

#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

using namespace pixtally;

namespace {

// What a poppler tool prints for a file; fails the test when it cannot run.
QString Poppler(const QString &tool, const QStringList &arguments)
{
    QProcess process;
    process.start(tool, arguments);
    // A tool that has not finished within 30 seconds, or that exits non-zero, yields a marked
    // failure text instead of its output. The contains checks that follow then fail and print that
    // text.
    if (!process.waitForFinished(30000) || process.exitCode() != 0)
        return QStringLiteral("<%1 failed: %2>").arg(tool, QString::fromUtf8(process.readAllStandardError()));
    return QString::fromUtf8(process.readAllStandardOutput());
}

// A quote of `rows` rows in three columns under a title, with a note.
PrintJob QuoteJob(int rows)
{
    PrintJob job;
    job.addTitleItem(QStringLiteral("照片冲印报价单"), 220, QStringLiteral("黑体"), TextFormat::Centred);
    job.setCustomerLine(QStringLiteral("客户名称：户外广告"));
    // A fixed clock, so the scanned and printed times on the page are known strings.
    job.setClock([] { return QDateTime(QDate(2024, 3, 5), QTime(9, 7, 3)); });
    job.addColumn(QStringLiteral("序号"), TextFormat::Centred, 125);
    job.addColumn(QStringLiteral("文件名"), TextFormat::Centred, 1200);
    job.addColumn(QStringLiteral("金额"), TextFormat::Centred, 225);
    for (int i = 1; i <= rows; ++i) {
        const int row = job.addRow(QString::number(i));
        job.setCell(row, 1, QStringLiteral("婚纱_%1.jpg").arg(i));
        // Each amount is 3 × i with .50, so row 100 gives 300.50, which the text check looks for.
        job.setCell(row, 2, QStringLiteral("%1.50").arg(i * 3));
    }
    job.addRow(QStringLiteral("备注:加急"));
    // The note is added last and counted as one footer row, apart from the numbered list rows.
    job.setFooterRowCount(1);
    return job;
}

} // namespace

class PdfExportTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void pagesTextsAndFonts();
    void unwritablePathLeavesNothing();

private:
    QTemporaryDir dir_;
};

void PdfExportTest::initTestCase()
{
    for (const char *tool : {"pdfinfo", "pdftotext", "pdffonts"}) {
        if (QStandardPaths::findExecutable(QLatin1String(tool)).isEmpty())
            QFAIL(
                qPrintable(QStringLiteral("%1 is missing: scripts/setup installs poppler-utils").arg(tool)));
    }
}

// A4 pages, as many as the layout counts, whose text reads back in Chinese
// with every digit, set in the two TrueType faces.
void PdfExportTest::pagesTextsAndFonts()
{
    // 100 rows, so the job needs more than one page; the page count the export reports must match
    // the job's own count.
    PrintJob job = QuoteJob(100);
    const QString path = dir_.filePath(QStringLiteral("报价.pdf"));
    const PdfExportResult result = ExportPrintJobPdf(job, path);
    QVERIFY2(result.ok, qPrintable(result.error));
    QCOMPARE(result.pages, job.pageCount());
    QVERIFY(job.pageCount() >= 2);

    const QString info = Poppler(QStringLiteral("pdfinfo"), {path});
    // The newline after the number makes the match exact, so a count of 2 cannot match a Pages
    // line of 20.
    QVERIFY2(info.contains(QRegularExpression(QStringLiteral("Pages:\\s+%1\\n").arg(job.pageCount()))),
             qPrintable(info));
    // 595 by 842 points is the A4 sheet.
    QVERIFY2(info.contains(QRegularExpression(QStringLiteral("Page size:\\s+595 x 842 pts \\(A4\\)"))),
             qPrintable(info));

    const QString text =
        Poppler(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")});
    for (const QString &expected :
         {QStringLiteral("照片冲印报价单"), QStringLiteral("客户名称：户外广告"),
          QStringLiteral("扫描：2024-03-05 09:07:03"), QStringLiteral("打印：2024-03-05 09:07:03"),
          QStringLiteral("序号"), QStringLiteral("文件名"), QStringLiteral("金额"),
          QStringLiteral("婚纱_1.jpg"), QStringLiteral("婚纱_100.jpg"), QStringLiteral("300.50"),
          QStringLiteral("备注:加急")})
        QVERIFY2(text.contains(expected), qPrintable(expected));

    const QString fonts = Poppler(QStringLiteral("pdffonts"), {path});
    QVERIFY2(fonts.contains(QStringLiteral("UMingCN")), qPrintable(fonts));
    QVERIFY2(fonts.contains(QStringLiteral("WenQuanYiZenHei")), qPrintable(fonts));
}

void PdfExportTest::unwritablePathLeavesNothing()
{
    PrintJob job = QuoteJob(3);
    // The folder does not exist, so the file cannot be created.
    const QString path = dir_.filePath(QStringLiteral("no-such-folder/报价.pdf"));
    const PdfExportResult result = ExportPrintJobPdf(job, path);
    QVERIFY(!result.ok);
    QVERIFY(!result.error.isEmpty());
    QCOMPARE(result.pages, 0);
    // Nothing may be left at the path, not even an empty file.
    QVERIFY(!QFile::exists(path));
}

QTEST_MAIN(PdfExportTest)
#include "tst_pdf_export.moc"
