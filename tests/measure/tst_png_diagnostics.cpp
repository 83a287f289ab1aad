#include "common/diagnostics.h"
#include "measure/byte_source.h"
#include "measure/png_probe.h"
#include "support/image_fixtures.h"

#include <QTemporaryFile>
#include <QtTest>

#include <cstdio>
#include <span>
#include <unistd.h>

using namespace pixtally;
using namespace pixtally::test;

namespace {

struct Logged
{
    QString category;
    QString text;
};

QList<Logged> &LoggedMessages()
{
    static QList<Logged> messages;
    return messages;
}

void RecordMessage(QtMsgType, const QMessageLogContext &context, const QString &text)
{
    LoggedMessages().append({QString::fromLatin1(context.category), text});
}

// Writes what the process sends to its standard error during its lifetime
// into a file instead, for the test to read.
class StandardErrorCapture
{
public:
    StandardErrorCapture()
    {
        QVERIFY(file_.open());
        std::fflush(stderr);
        saved_ = ::dup(STDERR_FILENO);
        ::dup2(file_.handle(), STDERR_FILENO);
    }
    QByteArray finish()
    {
        std::fflush(stderr);
        ::dup2(saved_, STDERR_FILENO);
        ::close(saved_);
        file_.seek(0);
        return file_.readAll();
    }

private:
    QTemporaryFile file_;
    int saved_ = -1;
};

// The offset of a chunk's CRC: after its type, its data and the length before the type.
qsizetype CrcOffset(const QByteArray &png, const char *type, int dataLength)
{
    const qsizetype at = png.indexOf(type);
    return at < 0 ? -1 : at + 4 + dataLength;
}

QByteArray WithBadCrc(QByteArray png, const char *type, int dataLength)
{
    const qsizetype at = CrcOffset(png, type, dataLength);
    if (at >= 0)
        png[at] = char(png[at] ^ 0x5a);
    return png;
}

std::optional<ProbedImage> Probe(const QByteArray &bytes)
{
    const ByteSource source(std::span<const std::uint8_t>(
        reinterpret_cast<const std::uint8_t *>(bytes.constData()), bytes.size()));
    return ProbePng(source);
}

} // namespace

// libpng's warnings and errors go to the files category and nowhere else.
class TestPngDiagnostics : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cleanup();
    void libpngMessages_data();
    void libpngMessages();
};

void TestPngDiagnostics::cleanup()
{
    qInstallMessageHandler(nullptr);
    QLoggingCategory::setFilterRules(QString());
    LoggedMessages().clear();
}

void TestPngDiagnostics::libpngMessages_data()
{
    PngFixture fixture;
    fixture.phys = true;
    fixture.xPerUnit = 11811;
    fixture.yPerUnit = 11811;
    const QByteArray png = PngBytes(fixture);
    QVERIFY(CrcOffset(png, "pHYs", 9) > 0);
    QVERIFY(CrcOffset(png, "IHDR", 13) > 0);

    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<bool>("measured");
    // A damaged ancillary chunk is dropped with a warning; the image still measures.
    QTest::newRow("bad CRC in pHYs") << WithBadCrc(png, "pHYs", 9) << "libpng warning: pHYs: CRC error"
                                     << true;
    // A damaged critical chunk ends the read.
    QTest::newRow("bad CRC in IHDR") << WithBadCrc(png, "IHDR", 13) << "libpng error: IHDR: CRC error"
                                     << false;
    QTest::newRow("ends after IHDR") << png.left(8 + 25) << "libpng error: unexpected end of file" << false;
}

void TestPngDiagnostics::libpngMessages()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, expected);
    QFETCH(bool, measured);

    // Off by default: with Qt's own handler in place, nothing reaches standard error.
    qInstallMessageHandler(nullptr);
    QVERIFY(!lcFiles().isWarningEnabled());
    StandardErrorCapture capture;
    const bool measuredWhenOff = Probe(bytes).has_value();
    QCOMPARE(capture.finish(), QByteArray());
    QCOMPARE(measuredWhenOff, measured);

    // Turned on, the message reaches the handler under the files category.
    QLoggingCategory::setFilterRules(QStringLiteral("pixtally.files=true"));
    qInstallMessageHandler(&RecordMessage);
    QCOMPARE(Probe(bytes).has_value(), measured);
    QStringList filesMessages;
    for (const Logged &message : LoggedMessages()) {
        if (message.category == QLatin1String("pixtally.files"))
            filesMessages.append(message.text);
    }
    QVERIFY2(filesMessages.contains(expected), qPrintable(filesMessages.join(QLatin1Char('\n'))));
}

QTEST_GUILESS_MAIN(TestPngDiagnostics)
#include "tst_png_diagnostics.moc"
