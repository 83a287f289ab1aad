#pragma once

#include "measure/byte_source.h"

#include <QByteArray>

#include <cstddef>
#include <cstdint>
#include <memory>

struct z_stream_s;

namespace pixtally {

// The text of a gzip-compressed file, inflated piece by piece as it is asked
// for, so a reader that needs only its start neither reads nor inflates the
// rest.
class GzipStream
{
public:
    // Inflates `source`, which must outlive the stream, from its first byte.
    explicit GzipStream(const ByteSource &source);
    ~GzipStream();
    GzipStream(const GzipStream &) = delete;
    GzipStream &operator=(const GzipStream &) = delete;

    // Up to `maxBytes` more bytes of the text; empty once the text has
    // ended, the file ends early or its compressed data is broken.
    QByteArray read(std::size_t maxBytes);

private:
    const ByteSource &source_;
    std::unique_ptr<z_stream_s> stream_;
    std::unique_ptr<std::uint8_t[]> input_;
    std::uint64_t inputOffset_ = 0;
    bool open_ = false;
};

} // namespace pixtally
