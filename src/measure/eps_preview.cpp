/*
 * Pulls the TIFF preview out of a DOS EPS file: the offset and length stored at bytes 20 and 24 of
 * its 30-byte header name a section, which is copied whole and kept only if it starts as a TIFF
 * file does.
 */
#include "measure/eps_preview.h"

#include <QtEndian>

#include <cstring>

namespace pixtally {

namespace {

constexpr std::size_t kDosHeaderSize = 30;
constexpr std::uint32_t kMaxPreviewBytes = 64 * 1024 * 1024;

} // namespace

QByteArray ReadEpsTiffPreview(const ByteSource &source)
{
    const auto head = source.head();
    if (head.size() < kDosHeaderSize || std::memcmp(head.data(), "\xC5\xD0\xD3\xC6", 4) != 0)
        return {};
    const std::uint32_t offset = qFromLittleEndian<quint32>(head.data() + 20);
    const std::uint32_t length = qFromLittleEndian<quint32>(head.data() + 24);
    // The sum is taken in 64 bits so that an offset near 4 GiB plus a length cannot wrap past the
    // size check.
    if (offset < kDosHeaderSize || length == 0 || length > kMaxPreviewBytes ||
        std::uint64_t(offset) + length > source.size())
        return {};
    QByteArray tiff(qsizetype(length), Qt::Uninitialized);
    if (source.readAt(offset, tiff.data(), length) != length)
        return {};
    // A TIFF file starts with its byte order, "II*\0" or "MM\0*".
    if (!tiff.startsWith(QByteArrayView("II*\0", 4)) && !tiff.startsWith(QByteArrayView("MM\0*", 4)))
        return {};
    return tiff;
}

} // namespace pixtally
