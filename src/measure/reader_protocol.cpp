/*
 * Turns reader requests and replies into length-prefixed frames, and reads message bodies back
 * into values. Each Frame function writes its fields through Message, whose stream has a pinned
 * version, and Framed puts FrameHeader's four big-endian length bytes in front. Each Parse
 * function takes a body already stripped of those bytes and hands its reader to Parse. Parse
 * refuses any stream error and any leftover byte. The readers range-check counts, sides and
 * failure codes before keeping them.
 */
#include "measure/reader_protocol.h"

#include <QDataStream>
#include <QIODevice>

#include <cmath>
#include <cstring>

namespace pixtally {

namespace {

// Fixed, so both sides write and read the same bytes whatever Qt they were
// built with.
constexpr QDataStream::Version kStreamVersion = QDataStream::Qt_6_0;
// Pages travel opaque, four bytes a pixel.
constexpr QImage::Format kPixelFormat = QImage::Format_RGB32;

QByteArray Framed(const QByteArray &message)
{
    // The header counts only the message body, not its own four bytes: a 10-byte message becomes a
    // 14-byte frame whose header reads 00 00 00 0A.
    return FrameHeader(std::uint32_t(message.size())) + message;
}

// Writes through a stream of the fixed version into `message`.
template <typename Write> QByteArray Message(Write write)
{
    QByteArray message;
    QDataStream stream(&message, QIODevice::WriteOnly);
    stream.setVersion(kStreamVersion);
    write(stream);
    return message;
}

// Reads a stream of the fixed version; the result only when `read` took
// every byte and no more.
template <typename Result, typename Read> std::optional<Result> Parse(const QByteArray &message, Read read)
{
    QDataStream stream(message);
    stream.setVersion(kStreamVersion);
    std::optional<Result> result = read(stream);
    // Refuses on three counts: the reader's own refusal, a stream left in error by a short read,
    // or trailing bytes. A Measure request followed by a stray page index is refused here, not by
    // its reader.
    if (!result || stream.status() != QDataStream::Ok || !stream.atEnd())
        return std::nullopt;
    return result;
}

std::optional<DocumentFailure> FailureFrom(qint32 value)
{
    // Any value outside the range from None to TimedOut is refused, so a parsed reply never holds
    // a code the enum cannot name.
    if (value < qint32(DocumentFailure::None) || value > qint32(DocumentFailure::TimedOut))
        return std::nullopt;
    return DocumentFailure(value);
}

} // namespace

QByteArray FrameHeader(std::uint32_t length)
{
    // Most significant byte first: 300 (0x12C) becomes 00 00 01 2C, and FrameLength reverses
    // exactly this order.
    const char header[kFrameHeaderBytes] = {char(length >> 24), char(length >> 16), char(length >> 8),
                                            char(length)};
    return QByteArray(header, kFrameHeaderBytes);
}

std::uint32_t FrameLength(const char *header)
{
    // Going through uint8_t first keeps a byte such as 0xFF from being sign-extended where char is
    // signed, which would set the high bits of the result.
    const auto byte = [header](int i) { return std::uint32_t(std::uint8_t(header[i])); };
    return byte(0) << 24 | byte(1) << 16 | byte(2) << 8 | byte(3);
}

QByteArray FrameRequest(const ReaderRequest &request)
{
    return Framed(Message([&](QDataStream &stream) {
        stream << quint8(request.kind) << request.path;
        // Only a Draw request carries a page index and box; a Measure request ends after its path,
        // and ParseRequest expects exactly that.
        if (request.kind == ReaderRequestKind::Draw)
            stream << qint32(request.pageIndex) << qint32(request.box.width())
                   << qint32(request.box.height());
    }));
}

QByteArray FramePages(const DocumentPages &pages)
{
    return Framed(Message([&](QDataStream &stream) {
        stream << qint32(pages.failure) << quint32(pages.pages.size());
        for (const DocumentPage &page : pages.pages)
            stream << page.widthCm << page.heightCm;
    }));
}

QByteArray FrameDrawnPage(const DrawnPage &page)
{
    return Framed(Message([&](QDataStream &stream) {
        if (page.image.isNull()) {
            // A null image is never sent as None, since ParseDrawnPage expects width, height and
            // pixels after None. A null image whose failure is still None goes out as Damaged.
            stream << qint32(page.failure == DocumentFailure::None ? DocumentFailure::Damaged : page.failure);
            return;
        }
        const QImage pixels = page.image.convertToFormat(kPixelFormat);
        stream << qint32(DocumentFailure::None) << qint32(pixels.width()) << qint32(pixels.height());
        // Converted to RGB32 so each pixel is four bytes: a 2 by 3 image gives rowBytes 8 and a
        // byte count of 24, the figure ParseDrawnPage compares with width times height times 4.
        const qsizetype rowBytes = qsizetype(pixels.width()) * 4;
        stream << quint32(rowBytes * pixels.height());
        // Rows are written one at a time from their scan lines, so only width times 4 pixel bytes
        // of each row go out, whatever the image's line stride.
        for (int y = 0; y < pixels.height(); ++y)
            stream.writeRawData(reinterpret_cast<const char *>(pixels.constScanLine(y)), int(rowBytes));
    }));
}

std::optional<ReaderRequest> ParseRequest(const QByteArray &message)
{
    return Parse<ReaderRequest>(message, [](QDataStream &stream) -> std::optional<ReaderRequest> {
        quint8 kind = 0;
        ReaderRequest request;
        stream >> kind >> request.path;
        if (kind == quint8(ReaderRequestKind::Measure)) {
            request.kind = ReaderRequestKind::Measure;
            return request;
        }
        if (kind != quint8(ReaderRequestKind::Draw))
            return std::nullopt;
        request.kind = ReaderRequestKind::Draw;
        qint32 pageIndex = 0;
        qint32 width = 0;
        qint32 height = 0;
        stream >> pageIndex >> width >> height;
        // A Draw request needs a non-negative page and a box of 1 to kMaxDrawnSide pixels on each
        // side; zero, negative or oversized sides are refused.
        if (pageIndex < 0 || width < 1 || height < 1 || width > kMaxDrawnSide || height > kMaxDrawnSide)
            return std::nullopt;
        request.pageIndex = pageIndex;
        request.box = QSize(width, height);
        return request;
    });
}

std::optional<DocumentPages> ParsePages(const QByteArray &message)
{
    return Parse<DocumentPages>(message, [](QDataStream &stream) -> std::optional<DocumentPages> {
        qint32 failureValue = 0;
        quint32 count = 0;
        stream >> failureValue >> count;
        const std::optional<DocumentFailure> failure = FailureFrom(failureValue);
        if (!failure || count > kMaxReportedPages)
            return std::nullopt;
        // Two doubles a page must still be there before any is kept.
        if (stream.device()->bytesAvailable() != qint64(count) * 2 * qint64(sizeof(double)))
            return std::nullopt;
        // A valid reply is either success with at least one page or a failure with none. None with
        // zero pages is refused, and so is a failure with pages.
        if ((*failure == DocumentFailure::None) == (count == 0))
            return std::nullopt;
        DocumentPages pages;
        pages.failure = *failure;
        // Resizing only after count was bounded and matched to the remaining bytes keeps a bogus
        // count from allocating; 3 pages need exactly 48 bytes left.
        pages.pages.resize(count);
        for (DocumentPage &page : pages.pages) {
            stream >> page.widthCm >> page.heightCm;
            // Written as a negated conjunction so NaN, which fails every comparison, is refused
            // along with zero, negative and infinite sizes.
            if (!(page.widthCm > 0 && page.heightCm > 0 && std::isfinite(page.widthCm) &&
                  std::isfinite(page.heightCm)))
                return std::nullopt;
        }
        return pages;
    });
}

std::optional<DrawnPage> ParseDrawnPage(const QByteArray &message)
{
    return Parse<DrawnPage>(message, [](QDataStream &stream) -> std::optional<DrawnPage> {
        qint32 failureValue = 0;
        stream >> failureValue;
        const std::optional<DocumentFailure> failure = FailureFrom(failureValue);
        if (!failure)
            return std::nullopt;
        DrawnPage page;
        if (*failure != DocumentFailure::None) {
            page.failure = *failure;
            return page;
        }
        qint32 width = 0;
        qint32 height = 0;
        quint32 byteCount = 0;
        stream >> width >> height >> byteCount;
        // byteCount must equal width times height times 4 and be all that remains. At most that is
        // 4096 times 4096 times 4, which fits in 32 bits.
        if (width < 1 || height < 1 || width > kMaxDrawnSide || height > kMaxDrawnSide ||
            byteCount != quint32(width) * quint32(height) * 4 ||
            stream.device()->bytesAvailable() != qint64(byteCount))
            return std::nullopt;
        QImage image(width, height, kPixelFormat);
        // A null image here means the allocation failed, so the reply is refused rather than
        // written into.
        if (image.isNull())
            return std::nullopt;
        // readRawData's result goes unchecked because bytesAvailable was already matched to
        // byteCount above.
        for (int y = 0; y < height; ++y)
            stream.readRawData(reinterpret_cast<char *>(image.scanLine(y)), width * 4);
        page.image = image;
        return page;
    });
}

} // namespace pixtally
