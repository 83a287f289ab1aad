#include "common/gb18030_lines.h"

#include <cstdint>
#include <cstring>

namespace pixtally {

namespace {

// Whether every byte is below 80, eight bytes at a time.
bool IsAscii(const char *data, qsizetype size)
{
    constexpr std::uint64_t kHighBits = 0x8080808080808080u;
    qsizetype i = 0;
    for (; i + 8 <= size; i += 8) {
        std::uint64_t word;
        std::memcpy(&word, data + i, sizeof word);
        if (word & kHighBits)
            return false;
    }
    for (; i < size; ++i) {
        if (static_cast<unsigned char>(data[i]) >= 0x80)
            return false;
    }
    return true;
}

} // namespace

Gb18030LineReader::Gb18030LineReader(QByteArrayView bytes) : all_(bytes), decoder_("GB18030") {}

bool Gb18030LineReader::next()
{
    const qsizetype size = all_.size();
    if (position_ >= size)
        return false;
    const char *start = all_.data() + position_;
    const auto *lf = static_cast<const char *>(std::memchr(start, '\n', size_t(size - position_)));
    endsWithLf_ = lf != nullptr;
    const qsizetype length = endsWithLf_ ? lf - start : size - position_;
    line_ = QByteArrayView(start, length);
    ascii_ = IsAscii(start, length);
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
