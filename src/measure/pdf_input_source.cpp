/*
 * Serves qpdf's reads from a ByteSource through one reused 16 KiB buffer. byteAt and read refill
 * it through moveWindow only when the bytes asked for lie outside it, and a read longer than the
 * buffer goes straight to the source. position_ is the stream position qpdf sees. seek, rewind and
 * unreadCh move it without reading, and read records in last_offset where it began.
 */
#include "measure/pdf_input_source.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

namespace pixtally {

namespace {

constexpr std::size_t kWindowSize = 16 * 1024;

} // namespace

PdfInputSource::PdfInputSource(const ByteSource &source, std::string name)
    : source_(source), name_(std::move(name)), size_(qpdf_offset_t(source.size())), window_(kWindowSize)
{
}

bool PdfInputSource::moveWindow(qpdf_offset_t offset)
{
    // The window is emptied first, so a failed or past-the-end move leaves no stale bytes counted
    // as present.
    windowStart_ = offset;
    windowLength_ = 0;
    if (offset >= size_)
        return false;
    const std::size_t want =
        std::size_t(std::min<qpdf_offset_t>(qpdf_offset_t(window_.size()), size_ - offset));
    // A short read (100 bytes asked, 40 got) shrinks the window to what arrived.
    windowLength_ = qpdf_offset_t(source_.readAt(std::uint64_t(offset), window_.data(), want));
    return windowLength_ > 0;
}

bool PdfInputSource::byteAt(qpdf_offset_t offset, char &byte)
{
    if (offset < windowStart_ || offset >= windowStart_ + windowLength_) {
        if (!moveWindow(offset))
            return false;
    }
    byte = window_[std::size_t(offset - windowStart_)];
    return true;
}

qpdf_offset_t PdfInputSource::findAndSkipNextEOL()
{
    // The offset of the next CR or LF, leaving the position after the run
    // of line ends that starts there; the end of the file when none comes.
    char byte = 0;
    while (position_ < size_ && byteAt(position_, byte) && byte != '\r' && byte != '\n')
        ++position_;
    // Reached when the file ends or a byte cannot be read; either way the search settles at the
    // end of the file.
    if (position_ >= size_ || (byte != '\r' && byte != '\n')) {
        position_ = size_;
        last_offset = size_;
        return size_;
    }
    const qpdf_offset_t found = position_;
    ++position_;
    while (position_ < size_ && byteAt(position_, byte) && (byte == '\r' || byte == '\n'))
        ++position_;
    return found;
}

std::string const &PdfInputSource::getName() const
{
    return name_;
}

qpdf_offset_t PdfInputSource::tell()
{
    return position_;
}

void PdfInputSource::seek(qpdf_offset_t offset, int whence)
{
    qpdf_offset_t base = 0;
    switch (whence) {
    case SEEK_SET:
        break;
    case SEEK_CUR:
        base = position_;
        break;
    case SEEK_END:
        base = size_;
        break;
    default:
        throw std::logic_error("PdfInputSource: unknown seek origin");
    }
    // Offsets come from the file itself and may be anything.
    qpdf_offset_t target = 0;
    // A negative offset from SEEK_END lands inside the file; a target past the end is allowed, and
    // read then returns 0.
    if (__builtin_add_overflow(base, offset, &target) || target < 0)
        throw std::runtime_error(name_ + ": seek outside the file");
    position_ = target;
}

void PdfInputSource::rewind()
{
    position_ = 0;
}

size_t PdfInputSource::read(char *buffer, size_t length)
{
    if (position_ >= size_) {
        last_offset = size_;
        return 0;
    }
    last_offset = position_;
    const std::size_t count = std::size_t(std::min<qpdf_offset_t>(qpdf_offset_t(length), size_ - position_));
    std::size_t got = 0;
    if (count > window_.size()) {
        got = source_.readAt(std::uint64_t(position_), buffer, count);
    } else {
        // Refills only when the span is not wholly inside the window: with a window of 0 to 16384,
        // a 10-byte read at 16380 refills from 16380.
        if (position_ < windowStart_ || position_ + qpdf_offset_t(count) > windowStart_ + windowLength_)
            moveWindow(position_);
        // After a refill that fell short, only the bytes it holds are copied, down to none when
        // the source could not be read.
        got = std::size_t(
            std::clamp<qpdf_offset_t>(windowStart_ + windowLength_ - position_, 0, qpdf_offset_t(count)));
        if (got > 0)
            std::memcpy(buffer, window_.data() + (position_ - windowStart_), got);
    }
    position_ += qpdf_offset_t(got);
    return got;
}

void PdfInputSource::unreadCh(char)
{
    // Steps back one byte without checking the character, because the bytes already read stay in
    // the source.
    if (position_ > 0)
        --position_;
}

} // namespace pixtally
