/*
 * Checks the zip writer against outside readers and against its size limit. WritePackage feeds
 * each entry's name and then its pieces to a ZipPackage over a new file, calls finish and hands
 * back the package's error, while Run starts a checker program and collects its merged output.
 * strictReadersAccept has unzip test the archive and has Python compare each local header with the
 * central directory. It then reads every entry back, compares its bytes and checks the order of
 * the names. sizesPastTheLimitFail writes with a 5000-byte limit and expects an error naming that
 * limit whenever one entry or the whole file would pass it.
 */
#include "output/zip_package.h"
#include "support/workbook_reader.h"

#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtTest>

using namespace pixtally;
using namespace pixtally::test;

namespace {

// An entry as it is fed: its name and the pieces written one by one.
struct FedEntry
{
    QByteArray name;
    QList<QByteArray> pieces;

    // The entry's full content, used as the expected bytes when it is read back; an entry with no
    // pieces gives an empty array.
    QByteArray bytes() const { return pieces.join(); }
};
using FedEntries = QList<FedEntry>;

// The same size and seed always give the same bytes, so rows built from it repeat from run to run.
// Bytes spread over 0–255 barely deflate, which keeps compressed sizes close to the raw sizes.
QByteArray RandomBytes(qsizetype size, quint32 seed)
{
    QRandomGenerator random(seed);
    QByteArray bytes(size, Qt::Uninitialized);
    for (char &byte : bytes)
        byte = static_cast<char>(random.bounded(256));
    return bytes;
}

// Writes `entries` into a new file at `path`; the package's error.
std::optional<QString> WritePackage(const QString &path, const FedEntries &entries, std::uint64_t limit,
                                    int level = 1)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return file.errorString();
    // Declared after file, so it is destroyed before the file it writes to.
    ZipPackage package(file, level, limit);
    for (const FedEntry &entry : entries) {
        package.beginEntry(entry.name);
        for (const QByteArray &piece : entry.pieces)
            package.write(piece);
    }
    package.finish();
    // An empty optional means every step went through; the rows compare it against an empty
    // string.
    return package.error();
}

// Runs a checker over the file; its exit code and what it said.
std::pair<int, QString> Run(const QString &program, const QStringList &arguments)
{
    QProcess process;
    // Merged so that a checker's error text, written to stderr, also lands in the message the test
    // prints on failure.
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    // A checker that runs past 60 seconds or crashes is reported as exit code -1 with a note,
    // which fails every check that requires 0.
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit)
        return {-1, QStringLiteral("%1 did not run").arg(program)};
    return {process.exitCode(), QString::fromUtf8(process.readAll())};
}

// Python's zipfile checks each entry's data against the CRC and sizes of
// the directory; readers that go through the file front to back (without
// the directory) need the same CRC and sizes in each local header, as the
// entries have no data descriptors. Prints the names.
constexpr char kStrictReader[] = R"(
import struct, sys, zipfile
with zipfile.ZipFile(sys.argv[1]) as z, open(sys.argv[1], "rb") as f:
    bad = z.testzip()
    if bad is not None:
        sys.exit("bad entry: " + bad)
    for info in z.infolist():
        if info.compress_type != zipfile.ZIP_DEFLATED or info.flag_bits & 8:
            sys.exit("not deflated with sizes in the header: " + info.filename)
        f.seek(info.header_offset)
        local = struct.unpack("<IHHHHHIIIHH", f.read(30))
        if local[0] != 0x04034b50 or local[6:9] != (info.CRC, info.compress_size, info.file_size):
            sys.exit("local header differs from the directory: " + info.filename)
    print("\n".join(z.namelist()), end="")
)";

} // namespace

// Lets FedEntries be a column type in QTest data rows.
Q_DECLARE_METATYPE(FedEntries)

class ZipPackageTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void strictReadersAccept_data();
    void strictReadersAccept();
    void sizesPastTheLimitFail_data();
    void sizesPastTheLimitFail();
};

void ZipPackageTest::strictReadersAccept_data()
{
    QTest::addColumn<FedEntries>("entries");
    QTest::addColumn<int>("level");

    // One row string is 39 characters, so 150000 copies make 5,850,000 bytes; cut into 65536-byte
    // pieces, that is 89 full pieces and a last one of 17,296 bytes.
    const QByteArray xml = QByteArray("<row r=\"1\"><c r=\"A1\"><v>1</v></c></row>").repeated(150000);
    QTest::newRow("one small entry") << FedEntries{{"a.xml", {"<a/>"}}} << 1;
    // The empty entry has no pieces, so nothing is written between its beginEntry and the next
    // one.
    QTest::newRow("an empty entry between two") << FedEntries{{"a", {"x"}}, {"empty", {}}, {"b", {"y"}}} << 1;
    // The empty piece writes zero bytes in the middle of an open entry.
    QTest::newRow("an entry fed in pieces")
        << FedEntries{{"[Content_Types].xml", {"<Types>", "", "<Default/>", "</Types>"}},
                      {"_rels/.rels", {"<Relationships/>"}}}
        << 1;
    // Larger than the package's output buffer: it is written out, and the
    // header behind it rewritten, while the entry is open.
    QTest::newRow("incompressible, 1 MB")
        << FedEntries{{"noise", {RandomBytes(1 << 20, 7)}}, {"after", {"z"}}} << 1;
    QTest::newRow("6 MB of sheet rows in 64 KB pieces")
        << FedEntries{{"xl/worksheets/sheet1.xml",
                       [&xml] {
                           QList<QByteArray> pieces;
                           for (qsizetype at = 0; at < xml.size(); at += 65536)
                               pieces.append(xml.mid(at, 65536));
                           return pieces;
                       }()},
                      {"xl/styles.xml", {"<styleSheet/>"}}}
        << 1;
    // Level 9 over the first 100,000 bytes of the rows, so a higher compression level must read
    // back as well.
    QTest::newRow("deflated at level 9") << FedEntries{{"a.xml", {xml.left(100000)}}} << 9;
}

void ZipPackageTest::strictReadersAccept()
{
    QFETCH(FedEntries, entries);
    QFETCH(int, level);
    QTemporaryDir dir;
    const QString path = dir.filePath("package.zip");
    // value_or turns success into an empty string, so a failure shows the package's error text in
    // the comparison.
    QCOMPARE(WritePackage(path, entries, kZipSizeLimit, level).value_or(QString()), QString());

    const auto [unzipCode, unzipSaid] = Run("unzip", {"-t", path});
    QVERIFY2(unzipCode == 0, qPrintable(unzipSaid));
    const auto [pythonCode, pythonSaid] = Run("python3", {"-c", kStrictReader, path});
    QVERIFY2(pythonCode == 0, qPrintable(pythonSaid));
    QStringList names;
    for (const FedEntry &entry : entries) {
        names.append(QString::fromUtf8(entry.name));
        // Each '[' is written as '[[]', the wildcard form of a literal bracket, so the
        // [Content_Types].xml row finds its entry.
        QVERIFY2(Unzip(path, QString(names.last()).replace("[", "[[]")) == entry.bytes(),
                 entry.name.constData());
    }
    // Python prints the names with no trailing newline, so the split gives one element per entry;
    // this checks the order and that no extra entry was written.
    QCOMPARE(pythonSaid.split('\n'), names);
}

void ZipPackageTest::sizesPastTheLimitFail_data()
{
    QTest::addColumn<FedEntries>("entries");
    QTest::addColumn<bool>("fits");

    // With a limit of 5,000 bytes in place of 4 GiB.
    const QByteArray letters(5000, 'a');
    // Exactly 5000 bytes still fits, so the limit includes its own value.
    QTest::newRow("entry as large as the limit") << FedEntries{{"a", {letters}}} << true;
    // The uncompressed size counts: 5001 letters deflate to far less than 5000 bytes and still
    // fail.
    QTest::newRow("entry one byte larger, the file far smaller")
        << FedEntries{{"a", {letters, "a"}}} << false;
    // The second entry gets 6000 bytes in two 3000-byte pieces, so no single piece passes the
    // limit.
    QTest::newRow("entry larger in a later entry")
        << FedEntries{{"a", {"<a/>"}}, {"b", {letters.left(3000), letters.left(3000)}}} << false;
    // Two 3000-byte random entries barely compress, so the file passes 5000 bytes although neither
    // entry does.
    QTest::newRow("file larger, each entry smaller")
        << FedEntries{{"a", {RandomBytes(3000, 1)}}, {"b", {RandomBytes(3000, 2)}}} << false;
}

void ZipPackageTest::sizesPastTheLimitFail()
{
    QFETCH(FedEntries, entries);
    QFETCH(bool, fits);
    QTemporaryDir dir;
    const QString path = dir.filePath("package.zip");
    const std::optional<QString> error = WritePackage(path, entries, 5000);
    QCOMPARE(!error.has_value(), fits);
    // A failure must name the limit in its message.
    if (error)
        QVERIFY2(error->contains("5000"), qPrintable(*error));
    else
        QCOMPARE(Run("unzip", {"-t", path}).first, 0);
    // This holds for failing rows too: the written file is never larger than the limit.
    QVERIFY(QFileInfo(path).size() <= 5000);
}

QTEST_GUILESS_MAIN(ZipPackageTest)
#include "tst_zip_package.moc"
