#include "shellbind/folder_opener.h"

#include <QByteArrayList>
#include <QProcess>
#include <QStandardPaths>

namespace pixtally {

namespace {

const QByteArray kDefaultsGroup = "[Default Applications]";
const QByteArray kKeptComment =
    "# Kept by pixtally-shellbind: its \"Open with\" entry is not to open folders";
const QByteArray kFolderKey = "inode/directory=";

bool IsBlank(const QByteArray &line)
{
    return line.trimmed().isEmpty();
}

} // namespace

std::optional<QString> QueryFolderOpener()
{
    const QString xdgMime = QStandardPaths::findExecutable(QStringLiteral("xdg-mime"));
    if (xdgMime.isEmpty())
        return std::nullopt;
    QProcess query;
    query.start(xdgMime,
                {QStringLiteral("query"), QStringLiteral("default"), QStringLiteral("inode/directory")});
    if (!query.waitForFinished(20000)) {
        query.kill();
        query.waitForFinished();
        return std::nullopt;
    }
    if (query.exitStatus() != QProcess::NormalExit)
        return std::nullopt;
    return QString::fromUtf8(query.readAllStandardOutput()).trimmed();
}

QByteArray WithKeptFolderOpener(const QByteArray &mimeappsList, const QString &desktopId)
{
    const QByteArray key = kFolderKey + desktopId.toUtf8() + '\n';
    QByteArray text = WithoutKeptFolderOpener(mimeappsList);
    const QByteArrayList lines = text.split('\n');
    qsizetype at = 0;
    for (const QByteArray &line : lines) {
        at += line.size() + 1;
        if (line.trimmed() == kDefaultsGroup) {
            // Right under the group's name, before any other default.
            if (at > text.size()) {
                text += '\n';
                at = text.size();
            }
            text.insert(at, kKeptComment + '\n' + key);
            return text;
        }
    }
    // No such group yet: ours goes at the end, marked above its name.
    if (!text.isEmpty() && !text.endsWith('\n'))
        text += '\n';
    if (!text.isEmpty())
        text += '\n';
    return text + kKeptComment + '\n' + kDefaultsGroup + '\n' + key;
}

QByteArray WithoutKeptFolderOpener(const QByteArray &mimeappsList)
{
    // Every marked line goes: a file that came to hold two (edited by hand,
    // or copied) would otherwise keep one after the entry is removed.
    QByteArrayList lines = mimeappsList.split('\n');
    bool removed = false;
    for (qsizetype i = 0; i + 1 < lines.size(); ++i) {
        if (lines[i] != kKeptComment)
            continue;
        if (lines[i + 1].startsWith(kFolderKey)) {
            // Our line in a group that was there before.
            lines.remove(i, 2);
        } else if (lines[i + 1] == kDefaultsGroup && i + 2 < lines.size() &&
                   lines[i + 2].startsWith(kFolderKey)) {
            // A group we added: it goes with our line unless somebody has
            // put other defaults into it since.
            const bool groupEnds = i + 3 >= lines.size() || lines[i + 3].startsWith('[') ||
                                   (IsBlank(lines[i + 3]) && i + 4 == lines.size());
            if (groupEnds) {
                lines.remove(i, 3);
                if (i > 0 && IsBlank(lines[i - 1]))
                    lines.remove(i - 1);
            } else {
                lines.remove(i + 2);
                lines.remove(i);
            }
        } else {
            continue;
        }
        // A removal can make what is left look like a marked line of
        // ours: look again from the start until none is left.
        removed = true;
        i = -1;
    }
    if (!removed)
        return mimeappsList;
    const QByteArray text = lines.join('\n');
    return IsBlank(text) ? QByteArray() : text;
}

} // namespace pixtally
