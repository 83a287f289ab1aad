#pragma once

#include <QList>
#include <QMetaType>
#include <QString>

// The entries a folder may hold that are not plain files: the list every
// test of listing, scanning or measuring walks, so a kind added here
// reaches all of them.

namespace pixtally::test {

enum class SpecialEntry {
    Folder,
    LinkToFile,
    LinkToFolder,
    BrokenLink,
    Pipe,
    Socket,
    // A link to /dev/null: a character device where a picture was listed.
    Device,
};

QList<SpecialEntry> SpecialEntries();

// A short name for test rows and file names: "pipe", "link-to-file", …
QString SpecialEntryName(SpecialEntry kind);

// Whether the entry leads to a regular file (a link to one): the only kind
// the program opens as a picture. Said for every kind in a switch, which the
// compiler checks for completeness.
bool LeadsToRegularFile(SpecialEntry kind);

// Makes `path` as that kind. Links point at `fileTarget` and `folderTarget`
// as given (relative to the link's folder when relative); a broken link
// points at a name beside it that does not exist. False when it fails.
bool MakeSpecialEntry(const QString &path, SpecialEntry kind, const QString &fileTarget,
                      const QString &folderTarget);

} // namespace pixtally::test

Q_DECLARE_METATYPE(pixtally::test::SpecialEntry)
