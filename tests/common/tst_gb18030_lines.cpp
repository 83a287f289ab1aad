#include "common/gb18030_lines.h"
#include "common/text_file.h"
#include "support/junk_bytes.h"

#include <QtTest>

using namespace pixtally;
using namespace pixtally::test;

namespace {

// Every line the reader gives, its text and its bytes.
struct ReadLines
{
    QStringList texts;
    QList<QByteArray> bytes;
};

ReadLines ReadAllLines(const QByteArray &contents)
{
    ReadLines read;
    Gb18030LineReader reader(contents);
    while (reader.next()) {
        read.bytes.append(reader.bytes().toByteArray());
        read.texts.append(reader.text());
    }
    return read;
}

} // namespace

// The reader decodes line by line, ASCII lines without the converter; it
// must read what decoding the whole file and cutting the text gives.
class Gb18030LinesTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void readsAsTheWholeText_data();
    void readsAsTheWholeText();
    void junkReadsAsTheWholeText();
    void lineEndsAndCharactersAtEveryOffset();
    void lineBytes();
};

void Gb18030LinesTest::readsAsTheWholeText_data()
{
    QTest::addColumn<QByteArray>("contents");
    // What the whole text gives, written out, so that a change in the
    // converter shows here too.
    QTest::addColumn<QStringList>("lines");

    const QString replacement(QChar::ReplacementCharacter);
    QTest::newRow("empty file") << QByteArray() << QStringList{};
    QTest::newRow("one line end") << QByteArray("\n") << QStringList{""};
    QTest::newRow("crlf lines") << QByteArray("a\r\nb\r\n") << QStringList{"a", "b"};
    QTest::newRow("empty cells") << QByteArray("\r\n\r\n\n") << QStringList{"", "", ""};
    QTest::newRow("last line without lf") << QByteArray("a\r\nb") << QStringList{"a", "b"};
    QTest::newRow("last line keeps its cr") << QByteArray("a\nb\r") << QStringList{"a", "b\r"};
    QTest::newRow("cr alone stays") << QByteArray("a\rb\r\r\n") << QStringList{"a\rb\r"};
    QTest::newRow("control bytes and nul")
        << QByteArray("\0\x01\x7f\t\r\n", 6) << QStringList{QString::fromLatin1("\0\x01\x7f\t", 4)};
    QTest::newRow("two-byte characters") << EncodeGb18030(QStringLiteral("客户\r\n6000×4000\r\n"))
                                         << QStringList{QStringLiteral("客户"), QStringLiteral("6000×4000")};
    QTest::newRow("two-byte character whose second byte is ascii")
        << QByteArray("\xA9\x4F\r\n\x81\x40x\r\n")
        << QStringList{QStringLiteral("㎡"), QStringLiteral("丂x")};
    QTest::newRow("four-byte sequences") << EncodeGb18030(QStringLiteral("😀€\u0080\r\n\uFFFF\n"))
                                         << QStringList{QStringLiteral("😀€\u0080"), QStringLiteral("\uFFFF")};
    QTest::newRow("lead byte before cr lf")
        << QByteArray("a\x81\r\nb\r\n") << QStringList{"a" + replacement, "b"};
    QTest::newRow("lead byte before lf") << QByteArray("a\x81\nb\n") << QStringList{"a" + replacement, "b"};
    QTest::newRow("four-byte sequence cut by the line end")
        << QByteArray("\x84\x31\r\n\x84\x31\x95\n")
        << QStringList{replacement + "1", replacement + "1" + replacement};
    QTest::newRow("euro sign, and the byte 80 that GBK read as one")
        << QByteArray("\xA2\xE3\r\n\x80\r\n") << QStringList{QStringLiteral("€"), replacement};
    QTest::newRow("character outside the BMP cut by the line end")
        << QByteArray("\x95\x32\x82\r\n") << QStringList{replacement + "2" + replacement};
    QTest::newRow("character outside the BMP cut by the end of the file")
        << QByteArray("a\n\x95\x32\x82") << QStringList{"a"};
    QTest::newRow("four-byte sequence past the BMP's last")
        << QByteArray("\x84\x31\xA4\x39\n\x84\x31\xA5\x30\n")
        << QStringList{QStringLiteral("\uFFFF"), replacement};
    // Lists written years ago must read as they always did: A6D9 and FE51
    // as private-use characters, 84318236 as U+FE10, where the 2022 edition
    // of GB18030 (and glibc's iconv with it) moved these characters.
    QTest::newRow("codes read as private-use characters")
        << QByteArray("\xA6\xD9\r\n\xFE\x51\r\n\x84\x31\x82\x36\r\n")
        << QStringList{QStringLiteral("\uE78D"), QStringLiteral("\uE816"), QStringLiteral("\uFE10")};
    QTest::newRow("bytes that are never a first byte")
        << QByteArray("\x80x\xFFy\r\n") << QStringList{replacement + "x" + replacement + "y"};
    QTest::newRow("sequence cut by the end of the file") << QByteArray("a\r\nb\x81") << QStringList{"a", "b"};
    QTest::newRow("four-byte sequence cut by the end of the file")
        << QByteArray("a\n\x84\x31\x95") << QStringList{"a"};
    QTest::newRow("text cut by the end of the file") << QByteArray("a\n\xBF\xCD"
                                                                   "b\xBF")
                                                     << QStringList{"a", QStringLiteral("客b")};
    QTest::newRow("byte order mark stays")
        << QByteArray("\x84\x31\x95\x33x\r\n\x84\x31\x95\x33y")
        << QStringList{QStringLiteral("\uFEFFx"), QStringLiteral("\uFEFFy")};
    QTest::newRow("damaged line between good ones")
        << InvalidGb18030() + "\r\n" + EncodeGb18030(QStringLiteral("第二行")) + "\r\n"
        << QStringList{InvalidGb18030Text(), QStringLiteral("第二行")};
}

void Gb18030LinesTest::readsAsTheWholeText()
{
    QFETCH(QByteArray, contents);
    QFETCH(QStringList, lines);

    QCOMPARE(SplitLines(DecodeGb18030(contents)), lines);
    QCOMPARE(ReadAllLines(contents).texts, lines);
}

void Gb18030LinesTest::junkReadsAsTheWholeText()
{
    // Random bytes with their line ends: lines of any bytes, broken
    // sequences and lone CRs among them; in the second copy every other
    // stretch of 300 bytes is ASCII, so plain lines and lines with
    // characters follow one another.
    for (quint32 seed = 1; seed <= 40; ++seed) {
        const QByteArray junk = RandomBytes(4096, seed, LineEnds::Kept);
        QCOMPARE(ReadAllLines(junk).texts, SplitLines(DecodeGb18030(junk)));
        QByteArray mixed = junk;
        for (qsizetype i = 0; i < mixed.size(); ++i) {
            if (i / 300 % 2 == 1)
                mixed[i] = char(mixed[i] & 0x7F);
        }
        QCOMPARE(ReadAllLines(mixed).texts, SplitLines(DecodeGb18030(mixed)));
    }
}

void Gb18030LinesTest::lineEndsAndCharactersAtEveryOffset()
{
    // The reader looks at eight bytes at a time for the line end and for
    // bytes above 7F: a line of every length, starting at every offset in
    // the file, plain or with one character at any place in it, followed
    // by a line that starts with a character, so that the bytes around the
    // line end belong to other lines.
    const QByteArray character = EncodeGb18030(QStringLiteral("客"));
    for (int offset = 0; offset < 8; ++offset) {
        for (int length = 0; length <= 17; ++length) {
            for (int at = -1; at < length; ++at) {
                QByteArray line(length, 'x');
                if (at >= 0)
                    line.replace(at, 1, character);
                const QByteArray contents =
                    QByteArray(offset, 'a') + "\n" + line + "\r\n" + character + "1\n" + line + "\n" + line;
                const ReadLines read = ReadAllLines(contents);
                QCOMPARE(read.texts, SplitLines(DecodeGb18030(contents)));
                QCOMPARE(read.bytes.join(), contents);
            }
        }
    }
}

void Gb18030LinesTest::lineBytes()
{
    // The bytes of each line as the file holds them, with its line end, so
    // that equal bytes always mean equal texts: a last line without LF
    // keeps its CR and drops a sequence cut short, which a line with LF
    // does not.
    const ReadLines read = ReadAllLines(QByteArray("a\r\n\xBF\xCD\n\nb\x81\nb\x81"));
    QCOMPARE(read.bytes, (QList<QByteArray>{"a\r\n", "\xBF\xCD\n", "\n", "b\x81\n", "b\x81"}));
    QCOMPARE(read.texts, (QStringList{"a", QStringLiteral("客"), "", QStringLiteral("b\uFFFD"), "b"}));
}

QTEST_GUILESS_MAIN(Gb18030LinesTest)
#include "tst_gb18030_lines.moc"
