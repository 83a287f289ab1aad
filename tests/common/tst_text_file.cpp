/*
 * Checks the text-file helpers. SplitLines cuts text at each LF and drops only a CR right before
 * it; a lone CR stays in the line unless LoneCr::EndsLine is passed. ReadTextLines decodes
 * GB18030, which reads GBK bytes unchanged, and gives nullopt when there is nothing to read.
 * WriteTextLines encodes GB18030, ends every line with CR LF, and replaces what the file held.
 */
#include "common/text_file.h"
#include "support/test_support.h"

#include <QtTest>

using namespace pixtally;
using pixtally::test::ErrorMessage;

class TextFileTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void splitLines_data();
    void splitLines();
    void gbkBytesReadBack();
    void roundTripBeyondGbk();
    void writeUsesCrLfAndReplacesFile();
    void missingFileIsNullopt();
};

void TextFileTest::splitLines_data()
{
    QTest::addColumn<QString>("contents");
    QTest::addColumn<QStringList>("lines");
    // The same contents where a CR alone also ends a line.
    QTest::addColumn<QStringList>("crEndsLines");
    QTest::newRow("crlf") << "a\r\nb\r\n" << QStringList{"a", "b"} << QStringList{"a", "b"};
    QTest::newRow("lf only") << "a\nb\n" << QStringList{"a", "b"} << QStringList{"a", "b"};
    QTest::newRow("last line without lf") << "a\r\nb" << QStringList{"a", "b"} << QStringList{"a", "b"};
    QTest::newRow("empty lines kept") << "\r\n\r\nx\r\n"
                                      << QStringList{"", "", "x"} << QStringList{"", "", "x"};
    // By default a CR without LF stays in the line; with EndsLine it splits "a" from "b".
    QTest::newRow("lone cr") << "a\rb\r\n" << QStringList{"a\rb"} << QStringList{"a", "b"};
    // With EndsLine, "\r\r" gives an empty line, and the final CR ends "c" without adding an empty
    // line after it.
    QTest::newRow("cr only") << "a\rb\r\rc\r" << QStringList{"a\rb\r\rc\r"} << QStringList{"a", "b", "", "c"};
    // An empty text gives no lines, not one empty line.
    QTest::newRow("empty file") << "" << QStringList{} << QStringList{};
    // Of "a\r\r\n", only the CR before the LF goes, leaving "a\r". With EndsLine the first CR ends
    // "a" and the CR LF ends an empty line.
    QTest::newRow("only the cr before lf is dropped") << "a\r\r\n"
                                                      << QStringList{"a\r"} << QStringList{"a", ""};
}

void TextFileTest::splitLines()
{
    QFETCH(QString, contents);
    QFETCH(QStringList, lines);
    QFETCH(QStringList, crEndsLines);
    QCOMPARE(SplitLines(contents), lines);
    // The default behaves as LoneCr::InLine.
    QCOMPARE(SplitLines(contents, LoneCr::InLine), lines);
    QCOMPARE(SplitLines(contents, LoneCr::EndsLine), crEndsLines);
}

void TextFileTest::gbkBytesReadBack()
{
    // "宽(cm)" and "㎡" as an older Windows installation wrote them in GBK.
    const QByteArray gbk("\xBF\xED(cm)\r\n\xA9\x4F\r\n");
    test::ScopedDataHome home;
    const QString path = test::WriteBytes(home.file("gbk.txt"), gbk);
    const auto lines = ReadTextLines(path);
    QVERIFY(lines.has_value());
    QCOMPARE(*lines, (QStringList{QStringLiteral("宽(cm)"), QStringLiteral("㎡")}));
    // The ASCII bytes of "(cm)" are written unchanged between the two-byte characters.
    QCOMPARE(EncodeGb18030(QStringLiteral("宽(cm)")), QByteArray("\xBF\xED(cm)"));
}

void TextFileTest::roundTripBeyondGbk()
{
    // Characters GBK cannot hold (an emoji, a rare CJK extension B ideograph)
    // must survive a write and a read.
    const QString text = QStringLiteral("照片😀𠀀é");
    QCOMPARE(DecodeGb18030(EncodeGb18030(text)), text);
}

void TextFileTest::writeUsesCrLfAndReplacesFile()
{
    test::ScopedDataHome home;
    const QString path = home.file("out.txt");
    // The old file is longer than the new contents, so a leftover tail would show if the file were
    // overwritten without being cut short.
    test::WriteBytes(path, QByteArray(1000, 'x'));
    QCOMPARE(ErrorMessage(WriteTextLines(path, {QStringLiteral("元"), QString()})), QString());
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // "元" is the two bytes D4 AA, and the empty second line is just CR LF: the last line gets a
    // line end as well.
    QCOMPARE(file.readAll(), QByteArray("\xD4\xAA\r\n\r\n"));
}

void TextFileTest::missingFileIsNullopt()
{
    QVERIFY(!ReadTextLines(QStringLiteral("/nonexistent/pixtally/none.txt")).has_value());
    // A folder opens, but there is nothing to read.
    test::ScopedDataHome home;
    // A folder path gives nullopt from ReadTextFile too, not an empty text.
    QVERIFY(!ReadTextFile(home.path()).has_value());
}

QTEST_GUILESS_MAIN(TextFileTest)
#include "tst_text_file.moc"
