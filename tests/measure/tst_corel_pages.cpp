/*
 * Checks that CorelDRAW drawings and exchange files are measured from their content. Real files
 * are copied under various names into a temporary folder and must each give one page of known
 * size. Truncated, scrambled or unrelated copies must fail as Damaged with no pages.
 */
#include "measure/corel_pages.h"
#include "measure/document_reader.h"
#include "support/document_fixtures.h"
#include "support/test_support.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>

using namespace pixtally;

// CorelDRAW drawings and exchange files, read with libcdr: the page sizes of
// real files, and damaged copies that must fail without harm.
class TestCorelPages : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void measuresRealFiles_data();
    void measuresRealFiles();
    void damagedCopies_data();
    void damagedCopies();

private:
    // All rows of both tests share this folder; each row writes its copy into it under the row's
    // name.
    QTemporaryDir dir_;
};

namespace {

QString VectorFile(const QString &name)
{
    return QStringLiteral(PIXTALLY_TEST_DATA_DIR "/vector/") + name;
}

// A length in inches to four decimals, as the files' sizes are known.
long long TenThousandthsOfAnInch(double cm)
{
    // Rounding to ten-thousandths of an inch absorbs floating-point error: 21.59 cm is 8.5 inches,
    // which gives 85000.
    return std::llround(cm / 2.54 * 10000);
}

} // namespace

void TestCorelPages::measuresRealFiles_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("copyName");
    QTest::addColumn<long long>("width");
    QTest::addColumn<long long>("height");

    // Told by their content, whatever they are called.
    QTest::newRow("CorelDRAW") << "probe.cdr"
                               << "probe.cdr" << 85000LL << 110000LL;
    // The same drawing under an upper-case or exchange-file extension must still read as 8.5 x 11
    // inches.
    QTest::newRow("CorelDRAW named .CDR") << "probe.cdr"
                                          << "PROBE.CDR" << 85000LL << 110000LL;
    QTest::newRow("CorelDRAW named .cmx") << "probe.cdr"
                                          << "probe.cmx" << 85000LL << 110000LL;
    QTest::newRow("exchange file") << "probe.cmx"
                                   << "probe.cmx" << 47116LL << 32039LL;
    // With no extension at all, only the first bytes can pick the reader.
    QTest::newRow("exchange file without extension") << "probe.cmx"
                                                     << "drawing" << 47116LL << 32039LL;
}

void TestCorelPages::measuresRealFiles()
{
    QFETCH(QString, file);
    QFETCH(QString, copyName);
    QFETCH(long long, width);
    QFETCH(long long, height);
    const QString copy = test::WriteBytes(dir_.filePath(copyName), test::FileBytes(VectorFile(file)));
    const DocumentPages pages = ReadDocumentPages(copy);
    QCOMPARE(pages.failure, DocumentFailure::None);
    QCOMPARE(pages.pages.size(), std::size_t(1));
    QCOMPARE(TenThousandthsOfAnInch(pages.pages[0].widthCm), width);
    QCOMPARE(TenThousandthsOfAnInch(pages.pages[0].heightCm), height);
}

void TestCorelPages::damagedCopies_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("bytes");

    for (const char *file : {"probe.cdr", "probe.cmx"}) {
        const QByteArray whole = test::FileBytes(VectorFile(QString::fromLatin1(file)));
        // This guards against a missing data file, whose empty copies would fail as Damaged just
        // like the empty-file row and so pass unnoticed.
        QVERIFY(!whole.isEmpty());
        const QString name = QString::fromLatin1(file);
        QTest::addRow("%s: its first 16 bytes", file) << name << whole.left(16);
        QTest::addRow("%s: its first 1000 bytes", file) << name << whole.left(1000);
        QTest::addRow("%s: its first half", file) << name << whole.left(whole.size() / 2);
        QByteArray scrambled = whole;
        // Every seventh byte from offset 64 on is flipped (64, 71, 78, ...), leaving the first 64
        // bytes intact so the header still looks right while the body is corrupt.
        for (qsizetype at = 64; at < scrambled.size(); at += 7)
            scrambled[at] = char(scrambled[at] ^ 0x5A);
        QTest::addRow("%s: scrambled after its header", file) << name << scrambled;
    }
    QTest::newRow("CorelDRAW without its last byte")
        << "probe.cdr" << test::FileBytes(VectorFile(QStringLiteral("probe.cdr"))).chopped(1);
    // Plain text and an empty file under Corel names must also come back as Damaged, not
    // Unreadable or measured.
    QTest::newRow("text named .cdr") << "letter.cdr" << QByteArray("not a drawing\n");
    QTest::newRow("empty file named .cmx") << "empty.cmx" << QByteArray();
}

void TestCorelPages::damagedCopies()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, bytes);
    const DocumentPages pages = ReadDocumentPages(test::WriteBytes(dir_.filePath(name), bytes));
    QCOMPARE(pages.failure, DocumentFailure::Damaged);
    QVERIFY(pages.pages.empty());
}

QTEST_GUILESS_MAIN(TestCorelPages)
#include "tst_corel_pages.moc"
