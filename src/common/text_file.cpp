#include "common/text_file.h"

#include "common/save_file_commit.h"

#include <QFile>
#include <QSaveFile>
#include <QStringDecoder>
#include <QStringEncoder>

namespace pixtally {

QByteArray EncodeGb18030(const QString &text)
{
    QStringEncoder encoder("GB18030");
    return encoder.encode(text);
}

QString DecodeGb18030(const QByteArray &bytes)
{
    QStringDecoder decoder("GB18030");
    return decoder.decode(bytes);
}

QStringList SplitLines(const QString &contents)
{
    QStringList lines;
    qsizetype start = 0;
    const qsizetype size = contents.size();
    while (start < size) {
        qsizetype end = contents.indexOf(QLatin1Char('\n'), start);
        if (end < 0) {
            lines.append(contents.mid(start));
            break;
        }
        qsizetype lineEnd = end;
        if (lineEnd > start && contents.at(lineEnd - 1) == QLatin1Char('\r'))
            --lineEnd;
        lines.append(contents.mid(start, lineEnd - start));
        start = end + 1;
    }
    return lines;
}

std::optional<QStringList> ReadTextLines(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return SplitLines(DecodeGb18030(file.readAll()));
}

std::optional<QString> WriteTextLines(const QString &path, const QStringList &lines)
{
    QString contents;
    for (const QString &line : lines) {
        contents += line;
        contents += QLatin1String("\r\n");
    }
    return WriteFileAtomically(path, EncodeGb18030(contents));
}

std::optional<QString> WriteFileAtomically(const QString &path, const QByteArray &bytes)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return CannotWriteMessage(path, file.errorString());
    if (file.write(bytes) != bytes.size()) {
        const QString reason = file.errorString();
        file.cancelWriting();
        return CannotWriteMessage(path, reason);
    }
    if (const std::optional<QString> reason = CommitSaveFile(file))
        return CannotWriteMessage(path, *reason);
    return std::nullopt;
}

QString CannotWriteMessage(const QString &path, const QString &reason)
{
    return QStringLiteral("无法写入文件：%1（%2）").arg(path, reason);
}

} // namespace pixtally
