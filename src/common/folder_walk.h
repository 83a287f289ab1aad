#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <atomic>
#include <functional>

namespace pixtally {

// What the scan does with an entry: walks a folder, measures a file, and
// leaves everything else alone. Devices, sockets and pipes are never opened
// (opening a device can act: a watchdog reboots the machine, a tape drive
// rewinds), nor are broken links or links to folders.
enum class EntryKind { Folder, File, Other };

// One entry of a folder as the scan meets it.
struct FolderEntry
{
    QString name;          // as DecodeFileName reads it
    QByteArray nativeName; // the name's bytes on disk
    EntryKind kind = EntryKind::Other;
};

// The entries of one folder, "." and ".." left out, hidden files included, in
// the order a file manager shows them: case-insensitive, numbers by value
// (IMG_2 before IMG_10), ties broken by the raw name so the order is the same
// on every run. The kind comes from the directory entry, from lstat() when
// the file system does not say, and from stat() for a symbolic link: a link
// to a regular file is a file; a link to a folder is not a folder here (the
// scan never follows one, so a link loop cannot trap it). An unreadable or
// missing folder has no entries.
QList<FolderEntry> ListFolder(const QString &folder);
// The same for a folder named by its bytes on disk.
QList<FolderEntry> ListFolder(const QByteArray &nativeFolder);

// Sorts names the way ListFolder orders them.
void SortNamesForDisplay(QStringList &names);

// True when `a` comes before `b` in that order (the folder tree sorts its
// folders by it, so they read as the listings do).
bool ComesBeforeForDisplay(const QString &a, const QString &b);

// Joins a folder and a name with one "/" between them.
QString JoinPath(const QString &folder, const QString &name);
QByteArray JoinPath(const QByteArray &nativeFolder, const QByteArray &nativeName);

} // namespace pixtally
