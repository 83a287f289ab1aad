/*
 * Checks HasQtFormatSignature, which decides from a file's first bytes and, where given, its size
 * whether Qt's image readers may be offered the file. It also checks that formats Qt itself writes
 * are still measured by ReadImageProperties. The first pair of slots is a table of heads, expected
 * answers and file sizes, where -1 passes no size at all. The second pair saves a small image in
 * each format, reads it back through QImage, and compares its width and height with what
 * ReadImageProperties reports.
 */
#include "measure/image_properties.h"
#include "measure/qt_signatures.h"
#include "support/test_support.h"

#include <QImage>
#include <QTemporaryDir>
#include <QtTest>

#include <optional>

using namespace pixtally;

// Qt's readers are asked only about files whose first bytes can be theirs.
class QtSignaturesTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void signatures_data();
    void signatures();
    void formatsQtWritesAreStillMeasured_data();
    void formatsQtWritesAreStillMeasured();
};

void QtSignaturesTest::signatures_data()
{
    QTest::addColumn<QByteArray>("head");
    QTest::addColumn<bool>("qtMayRead");
    QTest::addColumn<qint64>("fileSize"); // -1: not known
    // Rows with a size of -1 pass std::nullopt, so only the head bytes decide them.
    QTest::newRow("icon") << QByteArray("\0\0\1\0\1\0\x10\x10", 8) << true << qint64(-1);
    QTest::newRow("cursor") << QByteArray("\0\0\2\0\1\0\x10\x10", 8) << true << qint64(-1);
    QTest::newRow("apple icon") << QByteArray("icns\0\0\1\0", 8) << true << qint64(-1);
    QTest::newRow("portable pixmap") << QByteArray("P6\n40 30\n255\n") << true << qint64(-1);
    QTest::newRow("portable bitmap with comment") << QByteArray("P1#made by hand\n") << true << qint64(-1);
    QTest::newRow("x bitmap") << QByteArray("#define a_width 8\n#define a_height 8\n") << true << qint64(-1);
    QTest::newRow("x bitmap after blank lines")
        << QByteArray("\n\n#define a_width 8\n") << true << qint64(-1);
    QTest::newRow("x pixmap") << QByteArray("/* XPM */\nstatic char *a[] = {\n") << true << qint64(-1);
    QTest::newRow("wireless bitmap") << QByteArray("\0\0\x08\x08", 4) << true << qint64(-1);
    // Text must be refused, non-ASCII UTF-8 included.
    QTest::newRow("plain text") << QByteArray("50元/㎡\r\n") << false << qint64(-1);
    QTest::newRow("letter P without a digit") << QByteArray("Pixtally\n") << false << qint64(-1);
    // Only some digits after P count: the P6 and P1 rows above are accepted, and P7 is refused.
    QTest::newRow("P7 is not read by Qt") << QByteArray("P7\nWIDTH 4\n") << false << qint64(-1);
    // Differs from the x pixmap row only in what the leading comment holds, so a bare C comment is
    // not taken for that format.
    QTest::newRow("C source") << QByteArray("/* a comment */\n#include <x.h>\n") << false << qint64(-1);
    QTest::newRow("zip archive") << QByteArray("PK\3\4\x14\0\0\0", 8) << false << qint64(-1);
    QTest::newRow("program") << QByteArray("\x7F"
                                           "ELF\2\1\1\0",
                                           8)
                             << false << qint64(-1);
    // Same as the wireless bitmap row except for the second byte, and that alone turns the answer
    // to false.
    QTest::newRow("file with extension bits in the wbmp header")
        << QByteArray("\0\x80\x08\x08", 4) << false << qint64(-1);
    // An empty head gives false.
    QTest::newRow("empty") << QByteArray() << false << qint64(-1);
    // Two zero bytes and two sizes: a WBMP header only when its pixels
    // fill the file, as Qt's reader requires (8 x 8 pixels: 8 bytes).
    QTest::newRow("wireless bitmap filling its file") << QByteArray("\0\0\x08\x08", 4) << true << qint64(12);
    QTest::newRow("wireless bitmap header, file too long")
        << QByteArray("\0\0\x08\x08", 4) << false << qint64(13);
    QTest::newRow("video") << QByteArray("\0\0\0\x18"
                                         "ftypmp42\0\0\0\0mp42isom",
                                         24)
                           << false << qint64(5774);
    // Qt's TGA reader was always offered these, through the check above.
    QTest::newRow("TGA without image ID") << QByteArray("\0\0\x02\x05\0\0\0\0", 8) << true << qint64(5774);
}

void QtSignaturesTest::signatures()
{
    QFETCH(QByteArray, head);
    QFETCH(bool, qtMayRead);
    QFETCH(qint64, fileSize);
    // QByteArray holds char, so the cast gives the uint8_t view the function takes; the length
    // comes from head.size(), so embedded zero bytes still count.
    const auto *bytes = reinterpret_cast<const std::uint8_t *>(head.constData());
    // A negative fileSize maps to std::nullopt, and any other value is converted to unsigned.
    const std::optional<std::uint64_t> size =
        fileSize < 0 ? std::nullopt : std::optional<std::uint64_t>(std::uint64_t(fileSize));
    QCOMPARE(HasQtFormatSignature({bytes, size_t(head.size())}, size), qtMayRead);
}

void QtSignaturesTest::formatsQtWritesAreStillMeasured_data()
{
    QTest::addColumn<QByteArray>("format");
    QTest::newRow("ppm") << QByteArray("ppm");
    QTest::newRow("pgm") << QByteArray("pgm");
    QTest::newRow("pbm") << QByteArray("pbm");
    QTest::newRow("xbm") << QByteArray("xbm");
    QTest::newRow("xpm") << QByteArray("xpm");
    QTest::newRow("ico") << QByteArray("ico");
    QTest::newRow("wbmp") << QByteArray("wbmp");
    QTest::newRow("icns") << QByteArray("icns");
}

void QtSignaturesTest::formatsQtWritesAreStillMeasured()
{
    QFETCH(QByteArray, format);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("image.") + QString::fromLatin1(format));
    // A 32 x 24 image filled with one colour; only its size is compared later.
    QImage image(32, 24, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    // A format this Qt build cannot write is skipped rather than failed.
    if (!image.save(path, format.constData()))
        QSKIP("Qt cannot write this format here");
    // What Qt reads back (an Apple icon holds several sizes, the first read).
    const QImage back(path);
    QVERIFY(!back.isNull());
    ImageProperties properties;
    // ReadImageProperties must succeed, and its pixel size must equal what QImage read, compared
    // as double.
    QVERIFY(ReadImageProperties(path, properties));
    QCOMPARE(properties.pixelWidth, double(back.width()));
    QCOMPARE(properties.pixelHeight, double(back.height()));
}

QTEST_GUILESS_MAIN(QtSignaturesTest)
#include "tst_qt_signatures.moc"
