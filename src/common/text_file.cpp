/*
 * Reads and writes the program's GB18030 text files. Reading takes the bytes whole, decodes them
 * and then splits them into lines with SplitLines. Writing joins the lines with CR LF, encodes
 * them and hands the bytes to WriteFileAtomically. That function goes through QSaveFile and
 * CommitSaveFile, so the old file is replaced only by a complete new one.
 */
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

QStringList SplitLines(const QString &contents, LoneCr loneCr)
{
    QStringList lines;
    const qsizetype size = contents.size();
    qsizetype start = 0;
    for (qsizetype i = 0; i < size; ++i) {
        const QChar c = contents.at(i);
        const bool lf = c == QLatin1Char('\n');
        // A CR ends a line only under EndsLine and only when no LF follows it; a CR before an LF
        // is left for the LF branch to strip.
        const bool crEnds = c == QLatin1Char('\r') && loneCr == LoneCr::EndsLine &&
                            (i + 1 == size || contents.at(i + 1) != QLatin1Char('\n'));
        if (!lf && !crEnds)
            continue;
        qsizetype end = i;
        if (lf && end > start && contents.at(end - 1) == QLatin1Char('\r'))
            --end;
        // Example: "a\r\nb\rc" gives "a" and "b\rc" with InLine, and "a", "b" and "c" with
        // EndsLine.
        lines.append(contents.mid(start, end - start));
        start = i + 1;
    }
    // A trailing LF leaves start equal to size, so no empty last line is added.
    if (start < size)
        lines.append(contents.mid(start));
    return lines;
}

std::optional<QByteArray> ReadFileBytes(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    // A folder opens but cannot be read; readAll() then says nothing.
    QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return std::nullopt;
    return bytes;
}

std::optional<QString> ReadTextFile(const QString &path)
{
    const std::optional<QByteArray> bytes = ReadFileBytes(path);
    if (!bytes)
        return std::nullopt;
    return DecodeGb18030(*bytes);
}

std::optional<QStringList> ReadTextLines(const QString &path, LoneCr loneCr)
{
    const std::optional<QString> contents = ReadTextFile(path);
    if (!contents)
        return std::nullopt;
    return SplitLines(*contents, loneCr);
}

std::optional<FileError> WriteTextLines(const QString &path, const QStringList &lines)
{
    QString contents;
    for (const QString &line : lines) {
        contents += line;
        contents += QLatin1String("\r\n");
    }
    return WriteFileAtomically(path, EncodeGb18030(contents));
}

std::optional<FileError> WriteFileAtomically(const QString &path, const QByteArray &bytes)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return FileError{path, file.errorString()};
    // A short write counts as a failure, and its reason is read before cancelWriting.
    if (file.write(bytes) != bytes.size()) {
        const QString reason = file.errorString();
        file.cancelWriting();
        return FileError{path, reason};
    }
    if (const std::optional<QString> reason = CommitSaveFile(file))
        return FileError{path, *reason};
    return std::nullopt;
}

} // namespace pixtally
