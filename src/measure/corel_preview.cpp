#include "measure/corel_preview.h"

#include "common/diagnostics.h"
#include "measure/byte_source.h"
#include "measure/dib_picture.h"

#include <QtEndian>

#include <librevenge-stream/librevenge-stream.h>

#include <cstring>
#include <exception>
#include <memory>

namespace pixtally {

namespace {

constexpr std::uint32_t kMaxPreviewBytes = 16 * 1024 * 1024;
// The DISP chunk comes right after the version chunk; a file whose first
// chunks hold none has no preview worth looking further for.
constexpr int kMaxChunksLookedAt = 64;

// The parts of a zip package that hold its preview, best first.
const char *const kPackagePreviews[] = {
    "previews/thumbnail.png",
    "metadata/thumbnails/thumbnail.png",
    "metadata/thumbnails/thumbnail.bmp",
    "previews/thumbnail.bmp",
};

bool StartsWith(const QByteArray &bytes, const char *prefix)
{
    return bytes.startsWith(QByteArrayView(prefix));
}

std::span<const std::uint8_t> Bytes(const QByteArray &bytes, qsizetype from = 0)
{
    return std::span(reinterpret_cast<const std::uint8_t *>(bytes.constData()) + from,
                     std::size_t(bytes.size() - from));
}

// A preview that is a picture file already, or a bare bitmap.
QByteArray PictureFile(const QByteArray &preview)
{
    if (StartsWith(preview, "BM") || StartsWith(preview, "\x89PNG\r\n\x1A\n"))
        return preview;
    return BmpFileFromDib(Bytes(preview));
}

// The bitmap in the DISP chunk of a RIFF drawing, found among its first
// chunks. The chunk holds a 32-bit number, then the bitmap; the number may
// be missing.
QByteArray RiffPreview(const ByteSource &source)
{
    std::uint64_t offset = 12;
    for (int chunk = 0; chunk < kMaxChunksLookedAt && offset + 8 <= source.size(); ++chunk) {
        std::uint8_t header[8];
        if (source.readAt(offset, header, sizeof header) != sizeof header)
            return {};
        const std::uint32_t size = qFromLittleEndian<quint32>(header + 4);
        if (std::memcmp(header, "DISP", 4) == 0) {
            if (size > kMaxPreviewBytes || offset + 8 + size > source.size())
                return {};
            QByteArray data(qsizetype(size), Qt::Uninitialized);
            if (source.readAt(offset + 8, data.data(), size) != size)
                return {};
            for (qsizetype skip : {4, 0}) {
                if (data.size() > skip) {
                    const QByteArray file = BmpFileFromDib(Bytes(data, skip));
                    if (!file.isEmpty())
                        return file;
                }
            }
            return {};
        }
        // Chunks are padded to an even length.
        offset += 8 + std::uint64_t(size) + (size & 1);
    }
    return {};
}

QByteArray ReadWhole(librevenge::RVNGInputStream &stream)
{
    QByteArray bytes;
    while (!stream.isEnd()) {
        unsigned long got = 0;
        const unsigned char *piece = stream.read(64 * 1024, got);
        if (!piece || got == 0)
            break;
        if (std::uint64_t(bytes.size()) + got > kMaxPreviewBytes)
            return {};
        bytes.append(reinterpret_cast<const char *>(piece), qsizetype(got));
    }
    return bytes;
}

QByteArray PackagePreview(const QByteArray &nativePath)
{
    librevenge::RVNGFileStream package(nativePath.constData());
    if (!package.isStructured())
        return {};
    for (const char *name : kPackagePreviews) {
        const std::unique_ptr<librevenge::RVNGInputStream> part(package.getSubStreamByName(name));
        if (!part)
            continue;
        const QByteArray file = PictureFile(ReadWhole(*part));
        if (!file.isEmpty())
            return file;
    }
    return {};
}

} // namespace

QByteArray ReadCorelPreview(const QByteArray &nativePath)
{
    ByteSource source;
    if (!source.openFile(nativePath))
        return {};
    const auto head = source.head();
    if (head.size() >= 12 && std::memcmp(head.data(), "RIFF", 4) == 0)
        return RiffPreview(source);
    if (head.size() < 4 || std::memcmp(head.data(), "PK\x03\x04", 4) != 0)
        return {};
    try {
        return PackagePreview(nativePath);
    } catch (const std::exception &error) {
        qCDebug(lcFiles) << "the drawing's package could not be read:" << error.what();
        return {};
    }
}

} // namespace pixtally
