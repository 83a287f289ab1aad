/*
 * Checks that a job is saved as a list file identical to what SaveListFile writes, plus a side
 * file that holds the customer, the note and the scan time, and that ReadJob and ReadJobTexts get
 * them back. Each test writes under a ScopedDataHome, then sometimes replaces or removes the side
 * file or the list, or changes the list's modification time, before reading. The side file is
 * checked to the byte: a [Job] section with listSize, customer, note and scanTime lines ended by
 * CR LF, with the texts escaped. A side file that fails any check is dropped whole, so the
 * customer comes from the list's name and the note is empty.
 */
#include "common/text_file.h"
#include "job_fixture.h"
#include "results/job_side_file.h"
#include "results/job_state.h"
#include "results/list_file.h"
#include "support/metatypes.h"
#include "support/result_rows.h"
#include "support/test_support.h"
#include "table_fixture.h"

#include <QDir>
#include <QtTest>

using namespace pixtally;
using namespace pixtally::test;

namespace {

using Rows = QList<ResultRow>;

// The list of a job named as 保存清单 proposes it, so the customer its name
// carries is known.
const QString kListName = QStringLiteral("王记[2015-03-01_142530].vlf");

// Builds a QString from raw UTF-16 units with no checking, so lone surrogates that a string
// literal could not hold reach the round-trip rows; the cast relies on QChar having the layout of
// one char16_t.
QString Text(std::initializer_list<char16_t> units)
{
    return QString(reinterpret_cast<const QChar *>(std::data(units)), qsizetype(units.size()));
}

} // namespace

// A job is its list file, exactly as 保存清单 writes it, and a side file
// with the customer and the note.
class JobStateTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void writtenAsSaveListWrites_data();
    void writtenAsSaveListWrites();
    void textsRoundTrip_data();
    void textsRoundTrip();
    void sideFileBytes();
    void sideFileNotBelieved_data();
    void sideFileNotBelieved();
    void missingList();
    void listReplacedWithoutSideFile();
    void scanTimeKept_data();
    void scanTimeKept();
};

void JobStateTest::writtenAsSaveListWrites_data()
{
    QTest::addColumn<Rows>("rows");
    QTest::addColumn<ColumnWidths>("widths");
    QTest::addColumn<QString>("customer");
    QTest::addColumn<QString>("note");

    QTest::newRow("two rows") << ScannedRows(QStringLiteral("😀 合影.png")) << DefaultColumnWidths() << "王记"
                              << "加急";
    // An empty table with hidden columns must still give the same bytes on both paths.
    QTest::newRow("no rows, hidden columns") << Rows{} << WidthsHiding({1, 6}) << ""
                                             << "";
    // The 3000 rows alternate between the first two scanned rows and are numbered 1 to 3000, and
    // each file name holds a bare CR, so a long list with line breaks in its cells still has to
    // match byte for byte.
    Rows many;
    for (int i = 0; i < 3000; ++i) {
        ResultRow row = ScannedRows(QStringLiteral("b.jpg"))[i % 2];
        row[ColumnNumber] = QString::number(i + 1);
        row[ColumnFileName] = QStringLiteral("照片%1\r.jpg").arg(i);
        many.append(row);
    }
    QTest::newRow("long list, texts with line breaks") << many << DefaultColumnWidths() << "王记\r\n二楼"
                                                       << "第一行\n第二行\n";
}

void JobStateTest::writtenAsSaveListWrites()
{
    QFETCH(Rows, rows);
    QFETCH(ColumnWidths, widths);
    QFETCH(QString, customer);
    QFETCH(QString, note);

    Settings settings;
    ResultTable table(settings);
    AppendRows(table, rows);
    // The same fixed totals go to both saves, so the two files can be compared byte for byte.
    const Totals totals{"4", "0.1703", "8.51"};
    ScopedDataHome home;
    QDir().mkdir(home.file("saved"));
    QDir().mkdir(home.file("job"));
    const QString saved = home.file("saved/" + kListName);
    const QString path = home.file("job/" + kListName);
    // The reference list has the same name but goes to another folder, so the job folder holds
    // only what WriteJob wrote.
    QCOMPARE(ErrorMessage(SaveListFile(saved, table, widths, "50.00", totals)), QString());

    // The scan time carries milliseconds so the equality check below also proves they survive.
    const JobState job{CopyListFile(table, widths, "50.00", totals), customer, note,
                       QDateTime(QDate(2026, 12, 14), QTime(19, 52, 31, 250))};
    QCOMPARE(ErrorMessage(WriteJob(path, job)), QString());

    // The list is byte for byte what 保存清单 writes, so 导入清单 opens it
    // as it opens any list; the texts are in the side file, nowhere else.
    QCOMPARE(FileBytes(path), FileBytes(saved));
    // Hidden is included so the side file is listed even if it is hidden; exactly two names also
    // means no temporary file was left behind.
    QCOMPARE(QDir(home.file("job")).entryList(QDir::Files | QDir::Hidden),
             (QStringList{kListName, kListName + "info"}));

    const JobReading reading = ReadJob(path);
    QVERIFY(reading.error.isEmpty());
    QVERIFY(reading.job.has_value());
    // The equality covers the list, both texts and the scan time together.
    QVERIFY(*reading.job == job);
}

void JobStateTest::textsRoundTrip_data()
{
    QTest::addColumn<QString>("customer");
    QTest::addColumn<QString>("note");

    QTest::newRow("empty") << ""
                           << "";
    QTest::newRow("slash and brackets") << "A/B [1]"
                                        << "[Job]";
    QTest::newRow("line breaks") << "王记\r\n二楼"
                                 << "\n第一行\r第二行\n\n";
    QTest::newRow("a lone cr at the end") << "王记\r"
                                          << "\r";
    QTest::newRow("equals signs") << "a=b"
                                  << "=listSize=1";
    QTest::newRow("beyond the basic plane") << "𠀀😀"
                                            << "𪚥";
    QTest::newRow("escapes written by the operator") << "C:\\new\\table"
                                                     << "\\u{41}\\r\\\\";
    QTest::newRow("blanks and quotes at the ends") << "  王记\t"
                                                   << "\"引号\"";
    QTest::newRow("comment and section signs") << ";王记"
                                               << "[Other]\ncustomer=X";
    QTest::newRow("control characters") << QString::fromLatin1("a\0b\x01", 4) << "\v\f";
    QTest::newRow("lone surrogates") << Text({u'a', 0xD800}) << Text({0xDC00, u'b', 0xD83D});
    QTest::newRow("line and paragraph separators") << "a\u2028b"
                                                   << "\u2029";
}

void JobStateTest::textsRoundTrip()
{
    QFETCH(QString, customer);
    QFETCH(QString, note);

    ScopedDataHome home;
    const QString path = home.file(kListName);
    QCOMPARE(ErrorMessage(WriteJob(path, JobState{SampleJob(QString()).list, customer, note, {}})),
             QString());
    // The third member is the scan time, null here because the job was written without one.
    QCOMPARE(ReadJobTexts(path), (JobTexts{customer, note, {}}));

    // One text a line, whatever it holds: five lines, each ended by CR LF.
    const QByteArray bytes = FileBytes(JobSideFilePath(path));
    // The five lines are [Job], listSize, customer, note and scanTime. Equal counts of CR, LF and
    // CR LF mean none of the texts' own line breaks reach the file raw; for example, the note of
    // the line-breaks row adds no CR or LF byte.
    QCOMPARE(bytes.count("\r\n"), 5);
    QCOMPARE(bytes.count('\n'), 5);
    QCOMPARE(bytes.count('\r'), 5);
    QVERIFY(bytes.endsWith("\r\n"));
}

void JobStateTest::sideFileBytes()
{
    ScopedDataHome home;
    const QString path = home.file(kListName);
    QCOMPARE(ErrorMessage(WriteJob(path, SampleJob("王记\n二楼", "😀 "))), QString());
    // listSize is the list's size in bytes, read after the write. The customer's LF is written as
    // a backslash and n. The note ends with a blank, so it is wrapped in double quotes to keep it.
    // A null scan time leaves scanTime empty.
    const QByteArray expected = "[Job]\r\nlistSize=" + QByteArray::number(QFileInfo(path).size()) +
                                "\r\ncustomer=" + EncodeGb18030("王记\\n二楼") + "\r\nnote=\"" +
                                EncodeGb18030("😀 ") + "\"\r\nscanTime=\r\n";
    QCOMPARE(FileBytes(JobSideFilePath(path)), expected);
    // GBK bytes for what GBK holds.
    QVERIFY(expected.contains("\xCD\xF5\xBC\xC7"));
}

void JobStateTest::sideFileNotBelieved_data()
{
    QTest::addColumn<QByteArray>("side");

    // "%SIZE%" stands for the list's size.
    QTest::newRow("missing") << QByteArray();
    // A null array means no side file is written at all, while an empty one writes a file of zero
    // bytes.
    QTest::newRow("empty") << QByteArray("");
    QTest::newRow("junk") << QByteArray("\xFF\xFE\x00\x01junk\n\n", 10);
    QTest::newRow("no section") << QByteArray("listSize=%SIZE%\r\ncustomer=X\r\n");
    QTest::newRow("another section") << QByteArray("[Other]\r\nlistSize=%SIZE%\r\ncustomer=X\r\n");
    QTest::newRow("no list size") << QByteArray("[Job]\r\ncustomer=X\r\n");
    QTest::newRow("list size not a number") << QByteArray("[Job]\r\nlistSize=many\r\ncustomer=X\r\n");
    // A 1 is put before the real size, so the number names some other list, never this one.
    QTest::newRow("another list's size") << QByteArray("[Job]\r\nlistSize=1%SIZE%\r\ncustomer=X\r\n");
    QTest::newRow("unknown escape") << QByteArray("[Job]\r\nlistSize=%SIZE%\r\ncustomer=X\\q\r\n");
    QTest::newRow("backslash at the end") << QByteArray("[Job]\r\nlistSize=%SIZE%\r\nnote=X\\\r\n");
    QTest::newRow("escape not closed") << QByteArray("[Job]\r\nlistSize=%SIZE%\r\ncustomer=\\u{41\r\n");
    QTest::newRow("escape without digits") << QByteArray("[Job]\r\nlistSize=%SIZE%\r\ncustomer=\\u{}\r\n");
    QTest::newRow("escape beyond unicode")
        << QByteArray("[Job]\r\nlistSize=%SIZE%\r\ncustomer=\\u{110000}\r\n");
    QTest::newRow("escape not hexadecimal") << QByteArray("[Job]\r\nlistSize=%SIZE%\r\ncustomer=\\u{4G}\r\n");
}

void JobStateTest::sideFileNotBelieved()
{
    QFETCH(QByteArray, side);

    ScopedDataHome home;
    const QString path = home.file(kListName);
    QCOMPARE(ErrorMessage(WriteJob(path, SampleJob("别的客户", "备注"))), QString());
    // Removed first, so the missing row leaves no side file, and every other row writes its own
    // bytes in its place.
    QFile::remove(JobSideFilePath(path));
    if (!side.isNull())
        WriteBytes(JobSideFilePath(path), side.replace("%SIZE%", QByteArray::number(QFileInfo(path).size())));

    // The customer comes from the name, as for any list without one.
    const JobReading reading = ReadJob(path);
    QVERIFY(reading.job.has_value());
    QCOMPARE(reading.job->customer, QStringLiteral("王记"));
    // The note is empty even in rows where the fault comes after a valid customer line: the whole
    // side file is dropped, not just the bad line.
    QCOMPARE(reading.job->note, QString());
    QVERIFY(reading.job->list == SampleJob(QString()).list);
}

void JobStateTest::missingList()
{
    ScopedDataHome home;
    // A side file without its list is no job.
    const QString path = home.file(kListName);
    QCOMPARE(ErrorMessage(WriteJob(path, SampleJob("王记"))), QString());
    QFile::remove(path);
    const JobReading reading = ReadJob(path);
    QVERIFY(!reading.job.has_value());
    QVERIFY2(reading.error.contains(path), qPrintable(reading.error));
}

void JobStateTest::listReplacedWithoutSideFile()
{
    // A list replaced by a program that writes no side file: the side file
    // it left is another list's.
    ScopedDataHome home;
    const QString path = home.file(kListName);
    // The second save puts another list over the path and leaves the old side file in place. Its
    // listSize no longer matches, so the customer comes from the name and the time from the list's
    // modification time.
    QCOMPARE(ErrorMessage(WriteJob(path, SampleJob("旧客户", "旧备注", 5))), QString());
    QCOMPARE(ErrorMessage(SaveListFile(path, SampleJob(QString(), QString(), 2).list)), QString());
    QCOMPARE(ReadJobTexts(path), (JobTexts{"王记", QString(), QFileInfo(path).lastModified()}));
}

// The scan time travels in the side file to the millisecond; nothing scanned
// stays nothing. A side file from before the scan time was kept, or none at
// all, gives the list's modification time.
void JobStateTest::scanTimeKept_data()
{
    QTest::addColumn<QDateTime>("scanTime");
    QTest::addColumn<QByteArray>("olderSide"); // replaces the side file when not null
    QTest::addColumn<bool>("fromListFile");

    const QDateTime moment(QDate(2026, 12, 14), QTime(19, 52, 31, 250));
    QTest::newRow("scanned") << moment << QByteArray() << false;
    // QDateTime compares instants, so this row checks that the same moment comes back when the
    // time was given in UTC.
    QTest::newRow("scanned, in UTC") << moment.toUTC() << QByteArray() << false;
    QTest::newRow("nothing scanned") << QDateTime() << QByteArray() << false;
    // A side file with no scanTime field gives the list's modification time instead.
    QTest::newRow("side file without the field")
        << moment << QByteArray("[Job]\r\nlistSize=%SIZE%\r\ncustomer=X\r\nnote=\r\n") << true;
    // An empty, not null, value means the side file is removed.
    QTest::newRow("no side file") << moment << QByteArray("") << true;
    // A scanTime that cannot be parsed gives an invalid time, not the list's time.
    QTest::newRow("not a time") << moment
                                << QByteArray("[Job]\r\nlistSize=%SIZE%\r\ncustomer=X\r\nscanTime=soon\r\n")
                                << false;
}

void JobStateTest::scanTimeKept()
{
    QFETCH(QDateTime, scanTime);
    QFETCH(QByteArray, olderSide);
    QFETCH(bool, fromListFile);

    ScopedDataHome home;
    const QString path = home.file(kListName);
    JobState job = SampleJob("王记");
    job.scanTime = scanTime;
    QCOMPARE(ErrorMessage(WriteJob(path, job)), QString());
    // The list's own time, well apart from the scan time.
    QFile list(path);
    QVERIFY(list.open(QIODevice::ReadWrite));
    // The list's time is set well away from the scan time, so the result shows which source it
    // came from.
    const QDateTime listTime(QDate(2025, 1, 2), QTime(3, 4, 5));
    // This is set after WriteJob, which would otherwise reset it. The size does not change, so
    // listSize still matches.
    QVERIFY(list.setFileTime(listTime, QFileDevice::FileModificationTime));
    list.close();
    // olderSide has three states: null keeps the written side file, empty removes it, and anything
    // else replaces it.
    if (!olderSide.isNull() && olderSide.isEmpty())
        QFile::remove(JobSideFilePath(path));
    else if (!olderSide.isNull())
        WriteBytes(JobSideFilePath(path),
                   olderSide.replace("%SIZE%", QByteArray::number(QFileInfo(path).size())));

    const QDateTime read = ReadJob(path).job->scanTime;
    if (fromListFile)
        QCOMPARE(read, listTime);
    else if (olderSide.isNull())
        QCOMPARE(read, scanTime);
    else
        QVERIFY(!read.isValid());
}

QTEST_GUILESS_MAIN(JobStateTest)
#include "tst_job_state.moc"
