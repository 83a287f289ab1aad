/*
 * Builds damaged or encoded inputs for the text-file reader tests: seeded random bytes, a fixed
 * invalid GB18030 sample with the text a reader should show for it, and GB18030 encodings of
 * lines. Every result depends only on the arguments, so each run sees the same bytes.
 */
#include "support/junk_bytes.h"

#include "common/text_file.h"

#include <QRandomGenerator>
#include <QStringList>

namespace pixtally::test {

QByteArray RandomBytes(qsizetype count, quint32 seed, LineEnds lineEnds)
{
    QRandomGenerator random(seed);
    QByteArray bytes(count, Qt::Uninitialized);
    for (char &byte : bytes) {
        // With LeftOut, an LF or CR is drawn again until another byte comes up, so one output byte
        // may use several draws.
        do
            byte = char(random.bounded(256));
        while (lineEnds == LineEnds::LeftOut && (byte == '\n' || byte == '\r'));
    }
    return bytes;
}

QByteArray InvalidGb18030()
{
    return QByteArray("a\x80"
                      "b\xFF"
                      "c\x81 d\x81\x30 e");
}

QString InvalidGb18030Text()
{
    return QStringLiteral("a\uFFFDb\uFFFDc\uFFFD d\uFFFD0 e");
}

QString TextOfLine(const QByteArray &line)
{
    // The added line end closes any sequence the line cuts short, which then decodes as one more
    // U+FFFD; chopped(1) drops the decoded line end again.
    return DecodeGb18030(line + '\n').chopped(1);
}

QByteArray CrLfLines(const QStringList &lines)
{
    QString text;
    for (const QString &line : lines)
        text += line + QLatin1String("\r\n");
    return EncodeGb18030(text);
}

} // namespace pixtally::test
