#pragma once

#include <QByteArrayView>
#include <QString>
#include <QStringDecoder>

// Reading the lines of a GB18030 file one at a time, as SplitLines cuts the
// decoded text (lines end at LF, a CR just before the LF is dropped, a last
// line without LF is kept), without decoding the whole file first.
//
// In GB18030 the byte 0A is always a whole character, never part of one, so
// every line starts on a character and can be decoded on its own; and a line
// of bytes below 80 is ASCII, which reads as it is. Only lines with other
// bytes go through the converter, each with its LF, so that a sequence cut
// short by the line end reads as it reads within the whole text.

namespace pixtally {

class Gb18030LineReader
{
public:
    // `bytes` must outlive the reader.
    explicit Gb18030LineReader(QByteArrayView bytes);

    // Moves to the next line; false past the last one.
    bool next();

    // The current line's bytes as the file holds them, its LF included when
    // it has one: lines with the same bytes read as the same text.
    QByteArrayView bytes() const
    {
        return QByteArrayView(line_.data(), line_.size() + (endsWithLf_ ? 1 : 0));
    }

    // The current line's text.
    QString text();

private:
    QByteArrayView all_;
    qsizetype position_ = 0;
    QByteArrayView line_;
    bool endsWithLf_ = false;
    bool ascii_ = true;
    // The text of a last line without LF, decoded when it is reached.
    QString lastText_;
    QStringDecoder decoder_;
};

} // namespace pixtally
