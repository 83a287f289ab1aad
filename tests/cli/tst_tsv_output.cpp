/*
 * Checks the bytes PrintTsvTable writes for a one-row quote. Tabs and line breaks inside a cell
 * become blanks, so a cell can never split a column or a row. TsvOfRow builds the quote from a job
 * with one unnamed list file, writes the table to a temporary C stream and reads it back. The test
 * puts two strings into the folder-name and file-name columns, then checks the row line and the
 * totals line byte for byte.
 */
#include "cli/tsv_output.h"
#include "output/quote.h"

#include <QtTest>

#include <cstdio>

using namespace pixtally;
using namespace pixtally::cli;

namespace {

// What PrintTsvTable writes for a quote of one row.
QByteArray TsvOfRow(const ResultRow &row, const Totals &totals)
{
    // The list file has an empty name, the given totals and the single row; the rest of the job
    // and the Settings are default-constructed.
    Quote quote = MakeQuote(JobState{ListFile{QString(), totals, {}, {row}}, {}, {}, {}}, Settings());
    // tmpfile gives a real FILE* for PrintTsvTable to write to, and the file is removed when
    // closed; on failure the empty result fails the test's line count.
    std::FILE *file = std::tmpfile();
    if (!file)
        return {};
    PrintTsvTable(quote, file);
    std::fflush(file);
    // Flushed first so that ftell counts every written byte; the buffer is sized from that
    // position, and the stream is then rewound to read from the start.
    QByteArray bytes(std::ftell(file), '\0');
    std::rewind(file);
    // Shrunk to what fread actually returned, in case fewer bytes come back.
    bytes.resize(qsizetype(std::fread(bytes.data(), 1, size_t(bytes.size()), file)));
    std::fclose(file);
    return bytes;
}

} // namespace

// Cells go out one by one, plain ones without converting the whole line: the
// bytes must stay those of the line converted whole.
class TsvOutputTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cells_data();
    void cells();
};

void TsvOutputTest::cells_data()
{
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("second");
    QTest::addColumn<QByteArray>("line");

    const QChar highSurrogate(0xD83D);
    const QChar lowSurrogate(0xDE00);
    QTest::newRow("plain") << "IMG_1.JPG"
                           << "50.80" << QByteArray("IMG_1.JPG\t50.80");
    QTest::newRow("empty cells") << ""
                                 << "" << QByteArray("\t");
    // Each tab, carriage return and line feed becomes one blank, so "a\tb\r\nc" gives "a b  c",
    // with two blanks for the \r\n pair.
    QTest::newRow("tab and line breaks in plain text") << "a\tb\r\nc"
                                                       << "\n"
                                                       << QByteArray("a b  c\t ");
    QTest::newRow("tab and line breaks among characters")
        << QStringLiteral("客\t户\r") << QStringLiteral("\n图") << QByteArray("客 户 \t 图");
    // NUL, 0x01 and DEL pass through as raw bytes; the explicit length keeps the NUL inside both
    // strings.
    QTest::newRow("control characters stay")
        << QString::fromLatin1("a\0\x01\x7f", 4) << "b" << QByteArray("a\0\x01\x7f\tb", 6);
    QTest::newRow("latin-1 and four-byte characters")
        << QStringLiteral("é×") << QStringLiteral("😀") << QByteArray("é×\t😀");
    // A lone surrogate has no UTF-8 form and comes out as '?', whether it ends the first cell or
    // starts the second.
    QTest::newRow("surrogate without its pair at a cell's end")
        << QString(QStringLiteral("a") + highSurrogate) << QString(lowSurrogate + QStringLiteral("b"))
        << QByteArray("a?\t?b");
}

void TsvOutputTest::cells()
{
    QFETCH(QString, first);
    QFETCH(QString, second);
    QFETCH(QByteArray, line);

    ResultRow row;
    row[ColumnFolderName] = first;
    row[ColumnFileName] = second;
    const QList<QByteArray> lines = TsvOfRow(row, Totals{"1", "2\t3", "4"}).split('\n');
    QCOMPARE(lines.size(), 4); // headings, the row, the totals, nothing after the last line end
    // The line opens with a tab for the empty first cell, then the two given cells, then twelve
    // tabs for the empty columns after them.
    QCOMPARE(lines[1], "\t" + line + QByteArray(12, '\t'));
    // The totals line starts with the 合计 label, and the tab inside the second total becomes a
    // blank like any cell's.
    QCOMPARE(lines[2], QByteArray("合计\t1\t2 3\t4"));
    QCOMPARE(lines[3], QByteArray());
}

QTEST_GUILESS_MAIN(TsvOutputTest)
#include "tst_tsv_output.moc"
