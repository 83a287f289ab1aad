/*
 * Creates the folder entries that are not plain files with POSIX calls and Qt. It names each kind
 * for data-driven test rows and tells which kind leads to a regular file. SpecialEntries lists the
 * seven enumerators in declaration order. A new kind has to be added to that list and to each of
 * the three switches.
 */
#include "support/special_entries.h"

#include "support/test_support.h"

#include <QDir>
#include <QFile>

#include <sys/stat.h>
#include <unistd.h>

namespace pixtally::test {

namespace {

// symlink stores the target text as given and does not check that it exists, which the broken link
// relies on. Returns true only when the call returns 0.
bool Link(const QString &target, const QString &path)
{
    return ::symlink(QFile::encodeName(target).constData(), QFile::encodeName(path).constData()) == 0;
}

} // namespace

QList<SpecialEntry> SpecialEntries()
{
    return {SpecialEntry::Folder,     SpecialEntry::LinkToFile, SpecialEntry::LinkToFolder,
            SpecialEntry::BrokenLink, SpecialEntry::Pipe,       SpecialEntry::Socket,
            SpecialEntry::Device};
}

QString SpecialEntryName(SpecialEntry kind)
{
    switch (kind) {
    case SpecialEntry::Folder:
        return QStringLiteral("folder");
    case SpecialEntry::LinkToFile:
        return QStringLiteral("link-to-file");
    case SpecialEntry::LinkToFolder:
        return QStringLiteral("link-to-folder");
    case SpecialEntry::BrokenLink:
        return QStringLiteral("broken-link");
    case SpecialEntry::Pipe:
        return QStringLiteral("pipe");
    case SpecialEntry::Socket:
        return QStringLiteral("socket");
    case SpecialEntry::Device:
        return QStringLiteral("device");
    }
    // This is reached only for a value outside the enumerators, which gets an empty name.
    return {};
}

bool MakeSpecialEntry(const QString &path, SpecialEntry kind, const QString &fileTarget,
                      const QString &folderTarget)
{
    switch (kind) {
    case SpecialEntry::Folder:
        // QDir::mkpath also returns true when the folder already exists.
        return QDir().mkpath(path);
    case SpecialEntry::LinkToFile:
        return Link(fileTarget, path);
    case SpecialEntry::LinkToFolder:
        return Link(folderTarget, path);
    case SpecialEntry::BrokenLink:
        // A relative target is resolved against the link's own folder, where this name is not
        // present.
        return Link(QStringLiteral("missing-target-of-a-broken-link"), path);
    case SpecialEntry::Pipe:
        // The pipe is readable and writable only by its owner; mkfifo fails if `path` already
        // exists.
        return ::mkfifo(QFile::encodeName(path).constData(), 0600) == 0;
    case SpecialEntry::Socket:
        return MakeSocket(path);
    case SpecialEntry::Device:
        // The device is a link to /dev/null rather than a node made here.
        return Link(QStringLiteral("/dev/null"), path);
    }
    return false;
}

// LinkToFile is the only kind that returns true.
bool LeadsToRegularFile(SpecialEntry kind)
{
    switch (kind) {
    case SpecialEntry::LinkToFile:
        return true;
    case SpecialEntry::Folder:
    case SpecialEntry::LinkToFolder:
    case SpecialEntry::BrokenLink:
    case SpecialEntry::Pipe:
    case SpecialEntry::Socket:
    case SpecialEntry::Device:
        return false;
    }
    return false;
}

} // namespace pixtally::test
