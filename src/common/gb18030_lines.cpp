#include "common/gb18030_lines.h"

#include <bit>
#include <cstdint>
#include <cstring>

namespace pixtally {

namespace {

constexpr std::uint64_t kOnes = 0x0101010101010101u;
constexpr std::uint64_t kHighBits = 0x8080808080808080u;

// The bytes of `word` that are zero, as their high bits. Above the first
// zero byte a byte may be marked wrongly; the lowest mark is always right.
constexpr std::uint64_t ZeroBytes(std::uint64_t word)
{
    return (word - kOnes) & ~word & kHighBits;
}

struct LineEnd
{
    const char *lf; // null when the bytes hold none
    bool ascii;     // whether every byte before it is below 80
};

// Finds the first LF and whether the bytes before it are ASCII in one pass,
// eight bytes at a time: lines are short, and two passes (memchr, then a
// look at the high bits) cost more than the bytes do.
LineEnd FindLineEnd(const char *p, const char *end)
{
    std::uint64_t high = 0;
    if constexpr (std::endian::native == std::endian::little) {
        for (; end - p >= 8; p += 8) {
            std::uint64_t word;
            std::memcpy(&word, p, sizeof word);
            if (const std::uint64_t lfs = ZeroBytes(word ^ (kOnes * '\n'))) {
                const int before = std::countr_zero(lfs) / 8;
                high |= word & ((std::uint64_t(1) << (8 * before)) - 1);
                return {p + before, (high & kHighBits) == 0};
            }
            high |= word;
        }
    }
    for (; p < end; ++p) {
        if (*p == '\n')
            return {p, (high & kHighBits) == 0};
        high |= static_cast<unsigned char>(*p);
    }
    return {nullptr, (high & kHighBits) == 0};
}

} // namespace

Gb18030LineReader::Gb18030LineReader(QByteArrayView bytes) : all_(bytes), decoder_("GB18030") {}

bool Gb18030LineReader::next()
{
    const qsizetype size = all_.size();
    if (position_ >= size)
        return false;
    const char *start = all_.data() + position_;
    const LineEnd end = FindLineEnd(start, all_.data() + size);
    endsWithLf_ = end.lf != nullptr;
    const qsizetype length = endsWithLf_ ? end.lf - start : size - position_;
    line_ = QByteArrayView(start, length);
    ascii_ = end.ascii;
    position_ += length + (endsWithLf_ ? 1 : 0);
    if (!endsWithLf_ && !ascii_) {
        // A last line without LF drops an unfinished sequence at its end, as
        // the whole text does; when nothing else is left, there is no line.
        lastText_ = decoder_.decode(line_);
        return !lastText_.isEmpty();
    }
    return true;
}

QString Gb18030LineReader::text()
{
    if (ascii_) {
        QByteArrayView line = line_;
        if (endsWithLf_ && line.endsWith('\r'))
            line.chop(1);
        return QString::fromLatin1(line);
    }
    if (!endsWithLf_)
        return lastText_;
    // The LF goes in too: a lead byte just before it reads as the whole text
    // reads it, and the converter is left with nothing pending.
    QString text = decoder_.decode(bytes());
    if (text.endsWith(QLatin1Char('\n'))) {
        text.chop(1);
        if (text.endsWith(QLatin1Char('\r')))
            text.chop(1);
    }
    return text;
}

} // namespace pixtally
