#include "measure/image_properties.h"
#include "measure/qt_signatures.h"
#include "support/test_support.h"

#include <QImage>
#include <QTemporaryDir>
#include <QtTest>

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
    QTest::newRow("icon") << QByteArray("\0\0\1\0\1\0\x10\x10", 8) << true;
    QTest::newRow("cursor") << QByteArray("\0\0\2\0\1\0\x10\x10", 8) << true;
    QTest::newRow("apple icon") << QByteArray("icns\0\0\1\0", 8) << true;
    QTest::newRow("portable pixmap") << QByteArray("P6\n40 30\n255\n") << true;
    QTest::newRow("portable bitmap with comment") << QByteArray("P1#made by hand\n") << true;
    QTest::newRow("x bitmap") << QByteArray("#define a_width 8\n#define a_height 8\n") << true;
    QTest::newRow("x bitmap after blank lines") << QByteArray("\n\n#define a_width 8\n") << true;
    QTest::newRow("x pixmap") << QByteArray("/* XPM */\nstatic char *a[] = {\n") << true;
    QTest::newRow("wireless bitmap") << QByteArray("\0\0\x08\x08", 4) << true;
    QTest::newRow("plain text") << QByteArray("50元/㎡\r\n") << false;
    QTest::newRow("letter P without a digit") << QByteArray("Pixtally\n") << false;
    QTest::newRow("P7 is not read by Qt") << QByteArray("P7\nWIDTH 4\n") << false;
    QTest::newRow("C source") << QByteArray("/* a comment */\n#include <x.h>\n") << false;
    QTest::newRow("zip archive") << QByteArray("PK\3\4\x14\0\0\0", 8) << false;
    QTest::newRow("program") << QByteArray("\x7F"
                                           "ELF\2\1\1\0",
                                           8)
                             << false;
    QTest::newRow("file with extension bits in the wbmp header") << QByteArray("\0\x80\x08\x08", 4) << false;
    QTest::newRow("empty") << QByteArray() << false;
}

void QtSignaturesTest::signatures()
{
    QFETCH(QByteArray, head);
    QFETCH(bool, qtMayRead);
    const auto *bytes = reinterpret_cast<const std::uint8_t *>(head.constData());
    QCOMPARE(HasQtFormatSignature({bytes, size_t(head.size())}), qtMayRead);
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
    QImage image(32, 24, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    if (!image.save(path, format.constData()))
        QSKIP("Qt cannot write this format here");
    // What Qt reads back (an Apple icon holds several sizes, the first read).
    const QImage back(path);
    QVERIFY(!back.isNull());
    ImageProperties properties;
    QVERIFY(ReadImageProperties(path, properties));
    QCOMPARE(properties.pixelWidth, double(back.width()));
    QCOMPARE(properties.pixelHeight, double(back.height()));
}

QTEST_GUILESS_MAIN(QtSignaturesTest)
#include "tst_qt_signatures.moc"
