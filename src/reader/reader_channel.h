#pragma once

#include <QByteArray>

#include <cstdint>
#include <optional>

namespace pixtally::reader {

// The reader's side of the pipes to the program: whole frames (see
// measure/reader_protocol.h) read from one descriptor and written to
// another, blocking.
class ReaderChannel
{
public:
    ReaderChannel(int input, int output) : input_(input), output_(output) {}

    // The next request's message without its length; none at the end of
    // the input, on a read error or for a frame past `maxBytes`.
    std::optional<QByteArray> receive(std::uint32_t maxBytes);
    // Writes a whole frame; false when the program is gone.
    bool send(const QByteArray &frame);

private:
    bool readExactly(char *buffer, std::size_t length);

    int input_;
    int output_;
};

} // namespace pixtally::reader
