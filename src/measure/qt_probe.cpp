#include "measure/qt_probe.h"

#include "measure/image_allocation_limit.h"
#include "measure/qt_signatures.h"

#include <QBuffer>
#include <QByteArray>
#include <QIODevice>
#include <QImageReader>

#include <algorithm>
#include <atomic>
#include <mutex>

namespace pixtally {

// The largest picture measured is one the program's limit lets Qt decode.
static_assert(kMaxDecodedPixels * 4 == kImageAllocationLimitMiB * 1024LL * 1024);

namespace {

// Qt's image plugins report damaged files with qWarning(). Measuring stays
// silent: while a thread measures through the plugins, its messages are
// dropped; every other message goes on to the handler that was installed
// before (by default Qt's own).
thread_local bool t_muted = false;

// Every plugin recognises its format from far fewer bytes than this.
constexpr std::size_t kQtSniffBytes = 4096;
std::atomic<QtMessageHandler> g_nextHandler = nullptr;

void MutingHandler(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (t_muted && type != QtFatalMsg)
        return;
    if (const QtMessageHandler next = g_nextHandler.load())
        next(type, context, message);
}

class MutedMessages
{
public:
    MutedMessages()
    {
        static std::once_flag installed;
        std::call_once(installed, [] { g_nextHandler = qInstallMessageHandler(&MutingHandler); });
        t_muted = true;
    }
    ~MutedMessages() { t_muted = false; }
    MutedMessages(const MutedMessages &) = delete;
    MutedMessages &operator=(const MutedMessages &) = delete;
};

// What a QImage reports when nothing set its resolution: the default comes
// from the screen (or a fallback without one), so it differs between the
// command-line tool and the windows and must not pass for a stored value.
bool IsDefaultDotsPerMetre(const QImage &image)
{
    const QImage blank(1, 1, QImage::Format_Mono);
    return image.dotsPerMeterX() == blank.dotsPerMeterX() && image.dotsPerMeterY() == blank.dotsPerMeterY();
}

double PixelsPerInch(int dotsPerMetre)
{
    return dotsPerMetre > 0 ? dotsPerMetre * kMetresPerInch : kDefaultPixelsPerInch;
}

} // namespace

double QtColorDepth(QImage::Format format)
{
    switch (format) {
    case QImage::Format_Mono:
    case QImage::Format_MonoLSB:
        return 1;
    case QImage::Format_Indexed8:
    case QImage::Format_Grayscale8:
        return 8;
    case QImage::Format_Grayscale16:
    case QImage::Format_RGB16:
    case QImage::Format_RGB555:
        return 16;
    case QImage::Format_RGB888:
    case QImage::Format_BGR888:
        return 24;
    case QImage::Format_RGB32:
    case QImage::Format_ARGB32:
    case QImage::Format_ARGB32_Premultiplied:
    case QImage::Format_RGBX8888:
    case QImage::Format_RGBA8888:
    case QImage::Format_RGBA8888_Premultiplied:
        return 32;
    case QImage::Format_RGBX64:
        return 48;
    case QImage::Format_RGBA64:
    case QImage::Format_RGBA64_Premultiplied:
        return 64;
    default:
        return 24;
    }
}

std::optional<ProbedImage> ProbeWithQt(const ByteSource &source)
{
    const std::span<const std::uint8_t> head = source.head();
    if (!HasQtFormatSignature(head, source.size()))
        return std::nullopt;
    const MutedMessages muted;
    // Asking every plugin whether it knows the file is the costly part for
    // the many files that are no image at all; asked over the bytes already
    // in memory, it costs no further opening, seeking or reading.
    const bool headIsWholeFile = head.size() == source.size();
    if (headIsWholeFile || head.size() >= kQtSniffBytes) {
        QBuffer sniff;
        sniff.setData(
            QByteArray::fromRawData(reinterpret_cast<const char *>(head.data()), qsizetype(head.size())));
        sniff.open(QIODevice::ReadOnly);
        QImageReader sniffer(&sniff);
        sniffer.setDecideFormatFromContent(true);
        if (!sniffer.canRead())
            return std::nullopt;
    }
    const std::unique_ptr<QIODevice> device = source.openDevice();
    if (!device)
        return std::nullopt;
    QImageReader reader(device.get());
    reader.setDecideFormatFromContent(true);
    if (!reader.canRead())
        return std::nullopt;
    // A drawing has no pixel size of its own, and rendering its text needs
    // the fonts of a windowed application: the command-line tool would abort.
    const QByteArray format = reader.format();
    if (format == "svg" || format == "svgz")
        return std::nullopt;
    const qint64 maxPixels =
        std::min<qint64>(kMaxDecodedPixels,
                         qint64(std::min<quint64>(source.size(), kMaxDecodedPixels)) * kMaxPixelsPerFileByte);
    const QSize claimed = reader.size();
    if (claimed.isValid() && qint64(claimed.width()) * claimed.height() > maxPixels)
        return std::nullopt;
    // The same bound for plugins that cannot tell the size before decoding
    // (icns, mng): four bytes a pixel, in whole mebibytes. The decode itself
    // is held to the program's limit, which no file changes.
    UseImageAllocationLimit();
    constexpr qint64 kMebibyte = 1024 * 1024;
    const qint64 allowedBytes = std::max<qint64>(1, (maxPixels * 4 + kMebibyte - 1) / kMebibyte) * kMebibyte;
    QImage image;
    if (!reader.read(&image) || image.isNull() || image.sizeInBytes() > allowedBytes)
        return std::nullopt;

    ProbedImage probed;
    probed.pixelWidth = image.width();
    probed.pixelHeight = image.height();
    probed.colorDepth = QtColorDepth(image.format());
    if (!IsDefaultDotsPerMetre(image)) {
        probed.xPixelsPerInch = PixelsPerInch(image.dotsPerMeterX());
        probed.yPixelsPerInch = PixelsPerInch(image.dotsPerMeterY());
    }
    return probed;
}

} // namespace pixtally
