/*
 * Tests the print and printers commands in process against RecordingSpooler, a PrintSpooler that
 * keeps each submitted job and returns a set answer, so no real print service is reached. init
 * gives each test a fresh data home and a list freshly saved by the built tool's scan of a fixed
 * photo folder. Printed PDFs are compared with what export or scan write, using text from
 * pdftotext with the scan and print times removed. Failure rows check the exit code, the message,
 * and that nothing reached the spooler unless the printer refused the job.
 */
#include "cli/print_command.h"
#include "quote_photos.h"
#include "results/job_side_file.h"
#include "results/list_file.h"
#include "support/cli_run.h"
#include "support/test_support.h"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

// Declared so these types can be QTest columns and be read with QFETCH.
Q_DECLARE_METATYPE(pixtally::cli::PrinterList)
Q_DECLARE_METATYPE(pixtally::cli::PrintSubmission)

using namespace pixtally;
using namespace pixtally::cli;
using namespace pixtally::test;

namespace {

// A print service that keeps what it is handed and answers as told.
struct RecordingSpooler : PrintSpooler
{
    struct Job
    {
        QString printer;
        QString title;
        int copies = 0;
        QByteArray pdf;
    };

    // Office plus PDF, with PDF flagged as the default, which is the printer chosen when none is
    // named.
    PrinterList list{{Printer{QStringLiteral("Office"), false}, Printer{QStringLiteral("PDF"), true}}, {}};
    // Job number 17 with no error means accepted. failures uses job 0 as the sign of a refusal.
    PrintSubmission answer{17, {}};
    QList<Job> jobs;

    PrinterList printers() override { return list; }
    PrintSubmission submit(const QString &printer, const QString &pdfPath, const QString &title,
                           int copies) override
    {
        // The PDF is read at submit time, while the file still exists. If it cannot be opened, the
        // job keeps empty bytes, which fail the "%PDF-" check.
        QFile file(pdfPath);
        jobs.append(
            Job{printer, title, copies, file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray()});
        return answer;
    }
};

Run Print(RecordingSpooler &spooler, const QStringList &arguments)
{
    QByteArrayList raw;
    for (const QString &argument : arguments)
        raw << argument.toUtf8();
    // Arguments arrive as UTF-8 bytes, as a command line would give them. RunPrint runs in this
    // process so it uses this spooler, and the Run result carries its output and exit code.
    return RunInProcess([&] { return RunPrint(raw, spooler); });
}

// A poppler tool's output for a PDF held in memory.
QString Poppler(const QString &tool, const QStringList &options, const QByteArray &pdf)
{
    QTemporaryDir dir;
    const QString path = WriteBytes(dir.filePath("job.pdf"), pdf);
    QProcess process;
    // The "-" output path makes poppler write to standard output.
    process.start(tool, options + QStringList{path, QStringLiteral("-")});
    // A timeout or error returns a placeholder naming the tool, so comparisons fail with a
    // readable value instead of matching by chance.
    if (!process.waitForFinished(30000) || process.exitCode() != 0)
        return QStringLiteral("<%1 failed>").arg(tool);
    return QString::fromUtf8(process.readAllStandardOutput());
}

int PageCount(const QByteArray &pdf)
{
    QTemporaryDir dir;
    const QString path = WriteBytes(dir.filePath("job.pdf"), pdf);
    QProcess process;
    process.start(QStringLiteral("pdfinfo"), {path});
    if (!process.waitForFinished(30000) || process.exitCode() != 0)
        return -1;
    const QRegularExpressionMatch pages = QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)"))
                                              .match(QString::fromUtf8(process.readAllStandardOutput()));
    // Returns -1 when pdfinfo fails or prints no "Pages:" line.
    return pages.hasMatch() ? pages.captured(1).toInt() : -1;
}

// The text of a quote without its times (they tell the moment of writing).
QString QuoteText(const QByteArray &pdf)
{
    QString text = Poppler(QStringLiteral("pdftotext"), {QStringLiteral("-layout")}, pdf);
    // Removes the scan and print timestamp pair (each a date and time token), so PDFs written at
    // different moments compare equal.
    text.remove(QRegularExpression(QStringLiteral("扫描：\\S+ \\S+\\s+打印：\\S+ \\S+")));
    return text;
}

} // namespace

class PrintCliTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void printsTheExportedPages();
    void printsAScannedFolder();
    void saysWhenTheTableRunsIntoTheMargins();
    void choosesThePrinter_data();
    void choosesThePrinter();
    void failures_data();
    void failures();
    void listsPrinters_data();
    void listsPrinters();

private:
    QTemporaryDir dir_;
    QString folder_;
    QString list_;
    // Held by pointer so init can replace it for every test.
    std::unique_ptr<ScopedDataHome> home_;
};

void PrintCliTest::initTestCase()
{
    QVERIFY2(!qEnvironmentVariable("PIXTALLY_CLI").isEmpty(), "PIXTALLY_CLI names the built tool");
    folder_ = dir_.filePath(QStringLiteral("婚纱"));
    MakeQuotePhotos(folder_);
    QVERIFY(QDir().mkpath(dir_.filePath("empty")));
}

void PrintCliTest::init()
{
    // The old data home is destroyed before the new one is made, so the two never exist at once.
    home_.reset();
    home_ = std::make_unique<ScopedDataHome>();
    list_ = dir_.filePath(QStringLiteral("张三影楼[2026-12-14_101010].vlf"));
    // The list and its side file are removed and the list is rescanned, because
    // printsTheExportedPages writes a side file and saysWhenTheTableRunsIntoTheMargins rewrites an
    // amount.
    QFile::remove(list_);
    QFile::remove(list_ + QStringLiteral("info"));
    QCOMPARE(RunCli({"scan", folder_, "--format", "vlf", "--output", list_}).exitCode, 0);
}

// The printer gets the pages `export --format pdf` writes for the list, with
// the customer and note as given.
void PrintCliTest::printsTheExportedPages()
{
    // WriteJobSideFile returns nullopt on success. The customer and note saved here must reach
    // both PDFs.
    QVERIFY(WriteJobSideFile(list_, JobTexts{QStringLiteral("李四"), QStringLiteral("加急"), {}}) ==
            std::nullopt);
    const QString exported = dir_.filePath("export.pdf");
    QCOMPARE(
        RunCli({"export", list_, "--format", "pdf", "--output", exported, "--note", "周五取件"}).exitCode, 0);

    RecordingSpooler spooler;
    // The same --note goes to both export and print, so their texts can match exactly.
    const Run run = Print(spooler, {list_, "--copies", "3", "--note", "周五取件"});
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(spooler.jobs.size(), 1);
    const RecordingSpooler::Job &job = spooler.jobs.first();
    QCOMPARE(job.printer, QStringLiteral("PDF"));
    QCOMPARE(job.copies, 3);
    // The job title is the list's file name.
    QCOMPARE(job.title, QStringLiteral("张三影楼[2026-12-14_101010].vlf"));
    QVERIFY(job.pdf.startsWith("%PDF-"));
    const QString text = QuoteText(job.pdf);
    QCOMPARE(text, QuoteText(FileBytes(exported)));
    QVERIFY2(text.contains(QStringLiteral("客户名称：李四")) &&
                 text.contains(QStringLiteral("备注:周五取件")),
             qPrintable(text));
    QCOMPARE(PageCount(job.pdf), 1);
    // Reports the default printer, the job number from the spooler's answer, the page count and
    // the copies.
    QCOMPARE(run.out, QByteArray("PDF: job 17, 1 page, 3 copies\n"));
    QCOMPARE(run.err, QByteArray());
}

// A folder is scanned first, as `scan` scans it with the same options.
void PrintCliTest::printsAScannedFolder()
{
    const QString scanned = dir_.filePath("scan.pdf");
    // Print receives the same options as scan, so its scanned PDF must read the same.
    const QStringList options{"--price", "80", "--unit", "inch", "--customer", "王五"};
    QCOMPARE(RunCli(QStringList{"scan", folder_, "--format", "pdf", "--output", scanned} + options).exitCode,
             0);

    RecordingSpooler spooler;
    const Run run = Print(spooler, QStringList{folder_} + options);
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(spooler.jobs.size(), 1);
    // A folder's job is titled with the folder's name, and copies default to 1.
    QCOMPARE(spooler.jobs.first().title, QStringLiteral("婚纱"));
    QCOMPARE(spooler.jobs.first().copies, 1);
    const QString text = QuoteText(spooler.jobs.first().pdf);
    QCOMPARE(text, QuoteText(FileBytes(scanned)));
    QVERIFY2(text.contains(QStringLiteral("客户名称：王五")) && text.contains(QStringLiteral("宽(inch)")) &&
                 text.contains(QStringLiteral("80")),
             qPrintable(text));
}

// An amount typed 150 digits long into the saved list: no font between
// 10.5 and 5 points fits it between the margins. Printed or exported, it
// stays whole, and standard error says the table runs into the margins.
void PrintCliTest::saysWhenTheTableRunsIntoTheMargins()
{
    ListFileReading reading = ReadListFile(list_);
    QVERIFY2(reading.list, qPrintable(reading.error));
    // A 150-digit amount makes the table too wide at every allowed font size.
    const QString amount = QString(150, QLatin1Char('9'));
    reading.list->rows.front()[ColumnAmount] = amount;
    QCOMPARE(SaveListFile(list_, *reading.list), std::nullopt);

    RecordingSpooler spooler;
    const Run printed = Print(spooler, {list_});
    QCOMPARE(printed.exitCode, 0);
    QCOMPARE(spooler.jobs.size(), 1);
    QCOMPARE(QString::fromUtf8(printed.err),
             QStringLiteral("pixtally-cli print: 表格太宽，已超出页边距。\n"));
    QVERIFY(QuoteText(spooler.jobs.first().pdf).contains(amount));

    const QString pdf = dir_.filePath(QStringLiteral("wide.pdf"));
    const Run exported = RunCli({"export", list_, "--format", "pdf", "--output", pdf});
    QCOMPARE(exported.exitCode, 0);
    // Only the end is compared, because export may write other lines before the margin warning.
    QVERIFY2(QString::fromUtf8(exported.err)
                 .endsWith(QStringLiteral("pixtally-cli export: 表格太宽，已超出页边距。\n")),
             exported.err.constData());
    QCOMPARE(QuoteText(FileBytes(pdf)), QuoteText(spooler.jobs.first().pdf));
}

void PrintCliTest::choosesThePrinter_data()
{
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QString>("printer");
    QTest::newRow("the default") << QStringList() << "PDF";
    QTest::newRow("one named") << QStringList{"--printer", "Office"} << "Office";
    // Printer names match regardless of case, and the installed spelling is used.
    QTest::newRow("named in another case") << QStringList{"--printer", "office"} << "Office";
}

void PrintCliTest::choosesThePrinter()
{
    QFETCH(QStringList, options);
    QFETCH(QString, printer);
    RecordingSpooler spooler;
    QCOMPARE(Print(spooler, QStringList{list_} + options).exitCode, 0);
    QCOMPARE(spooler.jobs.size(), 1);
    QCOMPARE(spooler.jobs.first().printer, printer);
}

void PrintCliTest::failures_data()
{
    QTest::addColumn<QStringList>("arguments"); // LIST stands for the saved list
    QTest::addColumn<PrinterList>("printers");
    QTest::addColumn<PrintSubmission>("answer");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("message");
    const PrinterList two{{Printer{QStringLiteral("Office"), false}, Printer{QStringLiteral("PDF"), true}},
                          {}};
    const PrintSubmission accepted{17, {}};
    // An empty list with no error means no printers. The same empty list with error text means the
    // service could not be asked.
    QTest::newRow("no printer installed") << QStringList{"LIST"} << PrinterList{} << accepted << 1
                                          << "pixtally-cli print: no printer is installed\n";
    QTest::newRow("service unreachable")
        << QStringList{"LIST"} << PrinterList{{}, QStringLiteral("Connection refused")} << accepted << 1
        << "pixtally-cli print: cannot ask the print service (CUPS) for its printers: Connection refused\n";
    QTest::newRow("unknown printer")
        << QStringList{"LIST", "--printer", "Lobby"} << two << accepted << 1
        << "pixtally-cli print: no printer is named \"Lobby\" (pixtally-cli printers lists them)\n";
    QTest::newRow("no default printer")
        << QStringList{"LIST"} << PrinterList{{Printer{QStringLiteral("Office"), false}}, {}} << accepted << 1
        << "pixtally-cli print: no default printer is set: name one with --printer (pixtally-cli printers "
           "lists "
           "them)\n";
    QTest::newRow("job refused")
        << QStringList{"LIST", "--printer", "Office"} << two
        << PrintSubmission{0, QStringLiteral("The printer is not accepting jobs.")} << 1
        << "pixtally-cli print: printer \"Office\" refused the job: The printer is not "
           "accepting jobs.\n";
    // Only the path is required to appear in the message, since the rest of its wording is not
    // fixed here.
    QTest::newRow("missing list") << QStringList{"missing.vlf"} << two << accepted << 1 << "missing.vlf";
    QTest::newRow("empty folder") << QStringList{"EMPTY"} << two << accepted << 1
                                  << "pixtally-cli print: nothing to print: EMPTY holds no images\n";
    // Bad arguments exit with 2, while runtime failures exit with 1.
    QTest::newRow("no copies") << QStringList{"LIST", "--copies", "0"} << two << accepted << 2
                               << "--copies takes a whole number from 1 to 9999";
    QTest::newRow("copies not a number") << QStringList{"LIST", "--copies", "two"} << two << accepted << 2
                                         << "--copies takes a whole number from 1 to 9999";
    QTest::newRow("no list") << QStringList{"--copies", "2"} << two << accepted << 2
                             << "give exactly one list file or folder";
    QTest::newRow("unknown unit") << QStringList{"LIST", "--unit", "km"} << two << accepted << 2
                                  << "unknown unit: km";
}

// Nothing reaches the printer, and the operator is told why.
void PrintCliTest::failures()
{
    QFETCH(QStringList, arguments);
    QFETCH(PrinterList, printers);
    QFETCH(PrintSubmission, answer);
    QFETCH(int, exitCode);
    QFETCH(QString, message);
    // The placeholders become real paths in both the arguments and the expected message.
    arguments.replaceInStrings(QStringLiteral("LIST"), list_);
    arguments.replaceInStrings(QStringLiteral("EMPTY"), dir_.filePath("empty"));
    message.replace(QStringLiteral("EMPTY"), dir_.filePath("empty"));
    RecordingSpooler spooler;
    spooler.list = printers;
    spooler.answer = answer;
    const Run run = Print(spooler, arguments);
    QCOMPARE(run.exitCode, exitCode);
    QCOMPARE(run.out, QByteArray());
    // Messages ending in a newline are compared whole, and the others only as substrings.
    if (message.endsWith(QLatin1Char('\n')))
        QCOMPARE(QString::fromUtf8(run.err), message);
    else
        QVERIFY2(QString::fromUtf8(run.err).contains(message), run.err.constData());
    // A refused job was handed over; every other failure stops before.
    QCOMPARE(spooler.jobs.size(), answer.job == 0 ? 1 : 0);
}

void PrintCliTest::listsPrinters_data()
{
    QTest::addColumn<PrinterList>("printers");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QByteArray>("out");
    QTest::addColumn<QByteArray>("err");
    // Only the default printer gets " (default)". A name containing a slash prints unchanged.
    QTest::newRow("the default marked")
        << PrinterList{{Printer{QStringLiteral("Office"), false}, Printer{QStringLiteral("PDF"), true},
                        Printer{QStringLiteral("PDF/draft"), false}},
                       {}}
        << 0 << QByteArray("Office\nPDF (default)\nPDF/draft\n") << QByteArray();
    QTest::newRow("none") << PrinterList{} << 1 << QByteArray()
                          << QByteArray("pixtally-cli printers: no printer is installed\n");
}

void PrintCliTest::listsPrinters()
{
    QFETCH(PrinterList, printers);
    QFETCH(int, exitCode);
    QFETCH(QByteArray, out);
    QFETCH(QByteArray, err);
    RecordingSpooler spooler;
    spooler.list = printers;
    // printers takes no arguments here and only reads the spooler's list.
    const Run run = RunInProcess([&] { return RunPrinters({}, spooler); });
    QCOMPARE(run.exitCode, exitCode);
    QCOMPARE(run.out, out);
    QCOMPARE(run.err, err);
}

QTEST_MAIN(PrintCliTest)
#include "tst_print_cli.moc"
