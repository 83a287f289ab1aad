/*
 * Moves length-prefixed frames over two blocking descriptors: receive reads the header, checks the
 * length against a cap and reads exactly that many bytes; send writes a frame that was already
 * built.
 */
#include "reader/reader_channel.h"

#include "measure/reader_protocol.h"

#include <cerrno>
#include <unistd.h>

namespace pixtally::reader {

std::optional<QByteArray> ReaderChannel::receive(std::uint32_t maxBytes)
{
    char header[kFrameHeaderBytes];
    if (!readExactly(header, sizeof header))
        return std::nullopt;
    const std::uint32_t length = FrameLength(header);
    // Checked before allocating, so a header with a huge length cannot make the reader reserve a
    // huge buffer.
    if (length > maxBytes)
        return std::nullopt;
    QByteArray message(qsizetype(length), Qt::Uninitialized);
    if (!readExactly(message.data(), length))
        return std::nullopt;
    return message;
}

bool ReaderChannel::send(const QByteArray &frame)
{
    qsizetype written = 0;
    while (written < frame.size()) {
        const ssize_t n = ::write(output_, frame.constData() + written, std::size_t(frame.size() - written));
        // A write interrupted by a signal is retried; a zero or failed write ends sending.
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        written += n;
    }
    return true;
}

bool ReaderChannel::readExactly(char *buffer, std::size_t length)
{
    std::size_t done = 0;
    while (done < length) {
        const ssize_t n = ::read(input_, buffer + done, length - done);
        // A read of zero means the end of input, so a frame cut short counts as a failed receive.
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += std::size_t(n);
    }
    return true;
}

} // namespace pixtally::reader
