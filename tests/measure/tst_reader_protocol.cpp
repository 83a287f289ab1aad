/*
 * Tests the framing and messages between the program and its document reader. FrameHeader and
 * FrameLength write and read a four-byte length. FrameRequest, FramePages and FrameDrawnPage build
 * whole frames, and ParseRequest, ParsePages and ParseDrawnPage turn a message back into an
 * optional value. Each round-trip test frames a value, strips and checks the header with
 * MessageOf, and parses the rest. refusedMessages feeds hand-built, truncated or padded messages,
 * and each parser must answer them with an empty optional.
 */
#include "measure/reader_protocol.h"
#include "support/document_fixtures.h"

#include <QDataStream>
#include <QTest>

#include <limits>

using namespace pixtally;

// The messages between the program and its document reader: each reads back
// as written, and a message that is not exactly one (from a broken or
// hostile reader) is refused rather than half believed.
class TestReaderProtocol : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void frameLength_data();
    void frameLength();
    void requestsReadBack_data();
    void requestsReadBack();
    void pagesReadBack();
    void drawnPageReadsBack();
    void refusedMessages_data();
    void refusedMessages();
};

namespace {

// A frame's message, its four length bytes checked and taken off.
QByteArray MessageOf(const QByteArray &frame)
{
    // A frame shorter than its header, or whose length field disagrees with the bytes after it,
    // gives a fixed marker string instead of the message, so a frame of the wrong length is never
    // parsed as if it were right.
    if (frame.size() < kFrameHeaderBytes ||
        FrameLength(frame.constData()) != frame.size() - kFrameHeaderBytes)
        return QByteArray("<frame length wrong>");
    // mid drops the header and leaves exactly the number of bytes the header announced.
    return frame.mid(kFrameHeaderBytes);
}

// A message written field by field, as a broken reader might.
template <typename... Fields> QByteArray Written(const Fields &...fields)
{
    QByteArray message;
    // The stream writes straight into message, and fixing Qt_6_0 keeps these bytes from changing
    // with the Qt version running the test.
    QDataStream stream(&message, QIODevice::WriteOnly);
    stream.setVersion(QDataStream::Qt_6_0);
    (stream << ... << fields);
    return message;
}

// Tells refusedMessages which parser a row goes to; the table stores it as int.
enum class Kind { Request, Pages, Drawn };

} // namespace

void TestReaderProtocol::frameLength_data()
{
    QTest::addColumn<quint32>("length");
    QTest::addColumn<QByteArray>("header");

    // The header is big-endian: 0x01020304 becomes the bytes 01 02 03 04, most significant first.
    QTest::newRow("zero") << quint32(0) << QByteArray("\0\0\0\0", 4);
    QTest::newRow("most significant first") << quint32(0x01020304) << QByteArray("\x01\x02\x03\x04", 4);
    // A value with the top bit set checks that no sign is carried in either direction.
    QTest::newRow("high bytes") << quint32(0xFFFFFFFE) << QByteArray("\xFF\xFF\xFF\xFE", 4);
}

void TestReaderProtocol::frameLength()
{
    QFETCH(quint32, length);
    QFETCH(QByteArray, header);
    // Both directions are checked: writing the length gives the header, and reading the header
    // gives the length back.
    QCOMPARE(FrameHeader(length), header);
    QCOMPARE(FrameLength(header.constData()), length);
}

void TestReaderProtocol::requestsReadBack_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("path");
    QTest::addColumn<int>("pageIndex");
    QTest::addColumn<QSize>("box");

    // A non-ASCII path with spaces must survive framing; the page and box given here are not
    // compared, because the check below looks at them only for Draw.
    QTest::newRow("measure") << int(ReaderRequestKind::Measure) << QStringLiteral("/作品/海报 终稿.pdf") << 0
                             << QSize();
    // 1 x 1 and kMaxDrawnSide on both sides are the smallest and largest boxes that must still be
    // accepted, and page 41 shows the index is carried as written.
    QTest::newRow("draw, smallest box")
        << int(ReaderRequestKind::Draw) << QStringLiteral("/a.svg") << 0 << QSize(1, 1);
    QTest::newRow("draw, largest box") << int(ReaderRequestKind::Draw) << QStringLiteral("/b.cdr") << 41
                                       << QSize(kMaxDrawnSide, kMaxDrawnSide);
}

void TestReaderProtocol::requestsReadBack()
{
    QFETCH(int, kind);
    QFETCH(QString, path);
    QFETCH(int, pageIndex);
    QFETCH(QSize, box);
    const ReaderRequest sent{ReaderRequestKind(kind), path, pageIndex, box};
    // The whole path a request takes: frame it, strip and check the header, then parse.
    const std::optional<ReaderRequest> read = ParseRequest(MessageOf(FrameRequest(sent)));
    QVERIFY(read);
    QCOMPARE(int(read->kind), kind);
    QCOMPARE(read->path, path);
    // Only Draw requests have their page and box compared.
    if (read->kind == ReaderRequestKind::Draw) {
        QCOMPARE(read->pageIndex, pageIndex);
        QCOMPARE(read->box, box);
    }
}

void TestReaderProtocol::pagesReadBack()
{
    DocumentPages sent;
    // Values picked to catch a lossy encoding: 0.1 + 0.2 is not exactly 0.3, 1e-300 is a very
    // small positive value, and 8.5 * 2.54 is a product with rounding in it.
    sent.pages = {{21.0, 29.7}, {0.1 + 0.2, 1e-300}, {8.5 * 2.54, 11 * 2.54}};
    const std::optional<DocumentPages> read = ParsePages(MessageOf(FramePages(sent)));
    QVERIFY(read);
    QCOMPARE(read->failure, DocumentFailure::None);
    QCOMPARE(read->pages.size(), sent.pages.size());
    for (std::size_t i = 0; i < sent.pages.size(); ++i) {
        // Exactly: the sizes are printed with every digit later.
        QCOMPARE(read->pages[i].widthCm, sent.pages[i].widthCm);
        QCOMPARE(read->pages[i].heightCm, sent.pages[i].heightCm);
    }

    // Each listed failure must come back from FailedDocument with its failure intact and no pages.
    for (DocumentFailure failure :
         {DocumentFailure::Password, DocumentFailure::Damaged, DocumentFailure::NoPages,
          DocumentFailure::Unreadable, DocumentFailure::TimedOut}) {
        const std::optional<DocumentPages> failed =
            ParsePages(MessageOf(FramePages(FailedDocument(failure))));
        QVERIFY(failed);
        QCOMPARE(failed->failure, failure);
        QVERIFY(failed->pages.empty());
    }
}

void TestReaderProtocol::drawnPageReadsBack()
{
    // A 7 x 3 image whose colour changes with both column and row, so swapped sides or shuffled
    // rows would show in the pixel comparison.
    QImage image(7, 3, QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x)
            image.setPixelColor(x, y, QColor(x * 30, y * 80, 200));
    }
    const std::optional<DrawnPage> read =
        ParseDrawnPage(MessageOf(FrameDrawnPage({image, DocumentFailure::None})));
    QVERIFY(read);
    QCOMPARE(read->failure, DocumentFailure::None);
    QCOMPARE(read->image.size(), image.size());
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x)
            QCOMPARE(read->image.pixelColor(x, y), image.pixelColor(x, y));
    }

    // A failed draw carries a null image alongside its failure, and both must read back.
    const std::optional<DrawnPage> failed =
        ParseDrawnPage(MessageOf(FrameDrawnPage({QImage(), DocumentFailure::Password})));
    QVERIFY(failed);
    QCOMPARE(failed->failure, DocumentFailure::Password);
    QVERIFY(failed->image.isNull());
}

void TestReaderProtocol::refusedMessages_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QByteArray>("message");

    // A real framed Measure request, cut by one byte or padded by one below, so the length checks
    // run on otherwise valid bytes.
    const QByteArray measure =
        MessageOf(FrameRequest({ReaderRequestKind::Measure, QStringLiteral("/a.pdf"), 0, QSize()}));
    QTest::newRow("request cut short") << int(Kind::Request) << measure.left(measure.size() - 1);
    QTest::newRow("request with bytes to spare") << int(Kind::Request) << measure + '\0';
    // Kind 9 is unknown. The draw rows use kind 2, followed by the path and then page, width and
    // height as qint32; each of them is complete in layout but missing fields or out of range.
    QTest::newRow("unknown request") << int(Kind::Request) << Written(quint8(9), QStringLiteral("/a.pdf"));
    QTest::newRow("draw without its box")
        << int(Kind::Request) << Written(quint8(2), QStringLiteral("/a.pdf"));
    QTest::newRow("draw, negative page")
        << int(Kind::Request)
        << Written(quint8(2), QStringLiteral("/a.pdf"), qint32(-1), qint32(5), qint32(5));
    QTest::newRow("draw, box too large")
        << int(Kind::Request)
        << Written(quint8(2), QStringLiteral("/a.pdf"), qint32(0), qint32(kMaxDrawnSide + 1), qint32(5));

    // A valid one-page reply, trimmed by four bytes or given four extra below.
    DocumentPages a4;
    a4.pages = {{21.0, 29.7}};
    const QByteArray pages = MessageOf(FramePages(a4));
    QTest::newRow("pages cut short") << int(Kind::Pages) << pages.left(pages.size() - 4);
    QTest::newRow("pages with bytes to spare") << int(Kind::Pages) << pages + QByteArray(4, '\0');
    // Pages layout: the failure as qint32, the count as quint32, then width and height as doubles
    // for each page; here the count says 2 but only one page follows.
    QTest::newRow("more pages than sent") << int(Kind::Pages) << Written(qint32(0), quint32(2), 21.0, 29.7);
    QTest::newRow("a page count past the limit")
        << int(Kind::Pages) << Written(qint32(0), quint32(kMaxReportedPages + 1));
    // Success with no pages is refused, and so is a non-zero failure that still carries a page.
    QTest::newRow("success without a page") << int(Kind::Pages) << Written(qint32(0), quint32(0));
    QTest::newRow("failure with a page") << int(Kind::Pages) << Written(qint32(2), quint32(1), 21.0, 29.7);
    QTest::newRow("unknown failure") << int(Kind::Pages) << Written(qint32(42), quint32(0));
    // A zero width and a NaN height must each be refused.
    QTest::newRow("page without width") << int(Kind::Pages) << Written(qint32(0), quint32(1), 0.0, 29.7);
    QTest::newRow("page of no number")
        << int(Kind::Pages) << Written(qint32(0), quint32(1), 21.0, std::numeric_limits<double>::quiet_NaN());

    // Drawn layout: failure, width and height as qint32, then a byte count as quint32 and the
    // pixels. A 2 x 2 image at four bytes per pixel needs 16 bytes, so a count of 12 is too few,
    // and 15 pixel bytes against a count of 16 is cut short.
    QTest::newRow("image with fewer pixels than its size")
        << int(Kind::Drawn) << Written(qint32(0), qint32(2), qint32(2), quint32(12)) + QByteArray(12, '\xFF');
    QTest::newRow("image cut short") << int(Kind::Drawn)
                                     << Written(qint32(0), qint32(2), qint32(2), quint32(16)) +
                                            QByteArray(15, '\xFF');
    // One pixel wider than kMaxDrawnSide with a byte count that matches it, so only the size limit
    // refuses it.
    QTest::newRow("image past the largest box")
        << int(Kind::Drawn)
        << Written(qint32(0), qint32(kMaxDrawnSide + 1), qint32(1), quint32((kMaxDrawnSide + 1) * 4));
    // A 0 x 0 image reported as success, and a failure followed by a size, are both refused.
    QTest::newRow("empty image") << int(Kind::Drawn) << Written(qint32(0), qint32(0), qint32(0), quint32(0));
    QTest::newRow("failure with pixels") << int(Kind::Drawn) << Written(qint32(2), qint32(1), qint32(1));
}

void TestReaderProtocol::refusedMessages()
{
    QFETCH(int, kind);
    QFETCH(QByteArray, message);
    // Each row goes to the parser for its kind, and the only check is that the optional comes back
    // empty.
    switch (Kind(kind)) {
    case Kind::Request:
        QVERIFY(!ParseRequest(message));
        break;
    case Kind::Pages:
        QVERIFY(!ParsePages(message));
        break;
    case Kind::Drawn:
        QVERIFY(!ParseDrawnPage(message));
        break;
    }
}

QTEST_GUILESS_MAIN(TestReaderProtocol)
#include "tst_reader_protocol.moc"
