/*
 * Splits a byte range into lines while holding only the part of the file still under way. fill()
 * reads up to 16 KiB more and drops what was already handed out. next() scans for CR or LF,
 * refills when the buffer runs dry, and cuts overlong lines, leaving skipRestOfLine() to discard
 * their tails on the following call.
 */
#include "measure/line_reader.h"

#include <algorithm>

namespace pixtally {

namespace {

constexpr std::size_t kPieceSize = 16 * 1024;

bool IsLineEnd(char c)
{
    return c == '\r' || c == '\n';
}

} // namespace

LineReader::LineReader(const ByteSource &source, std::uint64_t begin, std::uint64_t end)
    : source_(source), offset_(begin), end_(std::min(end, source.size()))
{
}

bool LineReader::fill()
{
    if (offset_ >= end_)
        return false;
    const std::size_t want = std::size_t(std::min<std::uint64_t>(kPieceSize, end_ - offset_));
    QByteArray piece(qsizetype(want), Qt::Uninitialized);
    const std::size_t got = source_.readAt(offset_, piece.data(), want);
    // A short read is the end of what can be read, whatever the range said.
    offset_ = got < want ? end_ : offset_ + got;
    if (got == 0)
        return false;
    // Only the line under way is kept; what was handed out goes.
    buffer_.remove(0, position_);
    position_ = 0;
    buffer_.append(piece.constData(), qsizetype(got));
    return true;
}

bool LineReader::skipRestOfLine()
{
    for (;;) {
        while (position_ < buffer_.size() && !IsLineEnd(buffer_[position_]))
            ++position_;
        if (position_ < buffer_.size())
            break;
        if (!fill())
            return false;
    }
    inCutLine_ = false;
    // The line end itself, CR LF included.
    if (buffer_[position_] == '\r' && position_ + 1 == buffer_.size())
        fill();
    if (buffer_[position_] == '\r' && position_ + 1 < buffer_.size() && buffer_[position_ + 1] == '\n')
        ++position_;
    ++position_;
    return true;
}

bool LineReader::next(QByteArray &line)
{
    if (inCutLine_ && !skipRestOfLine())
        return false;
    qsizetype searched = position_;
    for (;;) {
        qsizetype at = searched;
        while (at < buffer_.size() && !IsLineEnd(buffer_[at]))
            ++at;
        const qsizetype length = at - position_;
        if (length > kMaxLineLength) {
            // For example, a 5000-byte line yields its first 4096 bytes, and the remaining 904 are
            // skipped by the next call.
            line = buffer_.mid(position_, kMaxLineLength);
            position_ += kMaxLineLength;
            inCutLine_ = true;
            return true;
        }
        if (at < buffer_.size()) {
            // A CR at the end of the buffer may be the first half of CR LF.
            if (buffer_[at] == '\r' && at + 1 == buffer_.size()) {
                const qsizetype consumed = position_;
                if (fill()) {
                    // fill() removed the consumed prefix, so the scan resumes at the same byte,
                    // shifted left by the number of bytes dropped.
                    searched = at - consumed;
                    continue;
                }
            }
            line = buffer_.mid(position_, length);
            position_ = at + 1;
            // CR LF counts as one line end; a lone CR or a lone LF ends the line by itself.
            if (buffer_[at] == '\r' && position_ < buffer_.size() && buffer_[position_] == '\n')
                ++position_;
            return true;
        }
        const qsizetype consumed = position_;
        if (!fill()) {
            if (position_ >= buffer_.size())
                return false;
            line = buffer_.mid(position_);
            position_ = buffer_.size();
            return true;
        }
        searched = at - consumed;
    }
}

} // namespace pixtally
