#pragma once

#include <QString>
#include <QStringList>

#include <atomic>
#include <functional>

namespace pixtally {

// One entry of a folder as the scan meets it.
struct FolderEntry
{
    QString name;
    bool isFolder = false;
};

// The entries of one folder, "." and ".." left out, hidden files included, in
// the order a file manager shows them: case-insensitive, numbers by value
// (IMG_2 before IMG_10), ties broken by the raw name so the order is the same
// on every run. A symbolic link to a folder is not a folder here (the scan
// never follows one, so a link loop cannot trap it); a link to a file is a
// file. An unreadable or missing folder has no entries.
QList<FolderEntry> ListFolder(const QString &folder);

// Sorts names the way ListFolder orders them.
void SortNamesForDisplay(QStringList &names);

// Joins a folder and a name with one "/" between them.
QString JoinPath(const QString &folder, const QString &name);

} // namespace pixtally
