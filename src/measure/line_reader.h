#pragma once

#include "measure/byte_source.h"

#include <QByteArray>

#include <cstddef>
#include <cstdint>

namespace pixtally {

// The lines of a stretch of a file, read piece by piece, so that a reader
// of header comments takes no more of the file than the lines it asks for.
// Lines end with CR, LF or CR LF.
class LineReader
{
public:
    // A comment line is short; anything past this length is dropped from its line.
    static constexpr qsizetype kMaxLineLength = 4096;

    // Lines of the bytes [begin, end) of `source`, which must outlive the reader.
    LineReader(const ByteSource &source, std::uint64_t begin, std::uint64_t end);

    // The next line without its end, cut at kMaxLineLength; false after the
    // last line. A range that ends without a line end still gives its last line.
    bool next(QByteArray &line);

private:
    // Appends the next piece of the range to the buffer; false at its end.
    bool fill();
    // Drops the rest of a line that was cut, through its end; false when
    // the range ends first.
    bool skipRestOfLine();

    const ByteSource &source_;
    std::uint64_t offset_;
    std::uint64_t end_;
    QByteArray buffer_;
    qsizetype position_ = 0;
    bool inCutLine_ = false;
};

} // namespace pixtally
