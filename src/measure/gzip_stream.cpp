/*
 * Wraps zlib's inflate around a ByteSource so that the inflated text of a gzip file can be pulled
 * in pieces of the caller's size. Compressed input is fetched in 16 KiB chunks into a buffer the
 * stream owns, at an offset it tracks in the source. The z_stream keeps what is left of a chunk
 * between calls. Once the source runs dry or inflate returns anything but Z_OK, the stream stays
 * closed.
 */
#include "measure/gzip_stream.h"

#include <zlib.h>

#include <algorithm>

namespace pixtally {

namespace {

constexpr std::size_t kInputPiece = 16 * 1024;
// zlib's window bits, plus 16 for a gzip header and trailer instead of zlib's.
constexpr int kGzipWindowBits = 16 + MAX_WBITS;

} // namespace

// make_unique value-initialises the z_stream, so its allocator fields are null, which selects
// zlib's defaults, and avail_in starts at 0, which makes the first read fetch input.
GzipStream::GzipStream(const ByteSource &source)
    : source_(source), stream_(std::make_unique<z_stream_s>()),
      input_(std::make_unique_for_overwrite<std::uint8_t[]>(kInputPiece))
{
    // A failed init leaves open_ false, so every read returns empty.
    open_ = inflateInit2(stream_.get(), kGzipWindowBits) == Z_OK;
}

GzipStream::~GzipStream()
{
    inflateEnd(stream_.get());
}

QByteArray GzipStream::read(std::size_t maxBytes)
{
    if (!open_ || maxBytes == 0)
        return {};
    QByteArray out(qsizetype(maxBytes), Qt::Uninitialized);
    z_stream &z = *stream_;
    z.next_out = reinterpret_cast<Bytef *>(out.data());
    z.avail_out = uInt(maxBytes);
    while (z.avail_out > 0) {
        if (z.avail_in == 0) {
            const std::size_t got = source_.readAt(inputOffset_, input_.get(), kInputPiece);
            if (got == 0) {
                open_ = false;
                break;
            }
            inputOffset_ += got;
            z.next_in = input_.get();
            z.avail_in = uInt(got);
        }
        const int status = inflate(&z, Z_NO_FLUSH);
        if (status != Z_OK) {
            // Z_STREAM_END, or data zlib cannot inflate: nothing follows
            // either way.
            open_ = false;
            break;
        }
    }
    // Trims the buffer to the bytes inflate wrote: maxBytes 100 with 30 left in avail_out gives 70
    // bytes.
    out.resize(qsizetype(maxBytes - z.avail_out));
    return out;
}

} // namespace pixtally
