/*
 * Lists one folder through opendir and readdir, sorts the entries into display order, and joins
 * paths for both text and byte names. ListFolder records each entry's decoded name, raw bytes and
 * kind, then DisplayOrder sorts their positions by collator sort keys, then by decoded name, then
 * by raw bytes. SortNamesForDisplay and ComesBeforeForDisplay use the same numeric,
 * case-insensitive collator on plain names. Each thread builds its collator once and keeps it.
 */
#include "common/folder_walk.h"

#include "common/file_names.h"

#include <QCollator>
#include <QLocale>

#include <algorithm>
#include <dirent.h>
#include <numeric>
#include <sys/stat.h>

namespace pixtally {

namespace {

QCollator DisplayCollator()
{
    // The "C" locale collates byte by byte and ignores numeric mode, so an
    // operator without a configured locale still gets IMG_2 before IMG_10.
    QLocale locale = QLocale::system();
    if (locale.language() == QLocale::C)
        locale = QLocale(QLocale::English, QLocale::UnitedStates);
    QCollator collator(locale);
    collator.setNumericMode(true);
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    return collator;
}

// stat follows the link to its end, so only a link whose target is a regular file is a File; a
// broken link, where stat fails, or a link to a folder is Other.
EntryKind KindOfLinkTarget(const QByteArray &path)
{
    struct stat info;
    return ::stat(path.constData(), &info) == 0 && S_ISREG(info.st_mode) ? EntryKind::File : EntryKind::Other;
}

EntryKind KindOfEntry(const QByteArray &path, unsigned char type)
{
    switch (type) {
    case DT_DIR:
        return EntryKind::Folder;
    case DT_REG:
        return EntryKind::File;
    case DT_LNK:
        return KindOfLinkTarget(path);
    case DT_UNKNOWN:
        break;
    // Devices, pipes and sockets are Other at once, with no stat call.
    default:
        return EntryKind::Other;
    }
    // File systems that do not fill d_type give DT_UNKNOWN; lstat does not follow links, so a link
    // still goes to KindOfLinkTarget instead of taking its target's kind.
    struct stat info;
    // An entry that vanished after readdir, or cannot be examined, is Other.
    if (::lstat(path.constData(), &info) != 0)
        return EntryKind::Other;
    if (S_ISDIR(info.st_mode))
        return EntryKind::Folder;
    if (S_ISREG(info.st_mode))
        return EntryKind::File;
    if (S_ISLNK(info.st_mode))
        return KindOfLinkTarget(path);
    return EntryKind::Other;
}

// The positions of `names` in display order: by the collator's key, ties
// broken by the name itself, then by `lastTie` (a less-than on positions).
template <typename LastTie> std::vector<qsizetype> DisplayOrder(const QStringList &names, LastTie lastTie)
{
    // Opening a collator costs more than sorting a folder; each walking
    // thread keeps its own.
    thread_local const QCollator collator = DisplayCollator();
    // Each key is built once per name rather than once per comparison.
    std::vector<QCollatorSortKey> keys;
    keys.reserve(size_t(names.size()));
    for (const QString &name : names)
        keys.push_back(collator.sortKey(name));
    // Positions are sorted rather than names, so ListFolder can then move whole entries into
    // place.
    std::vector<qsizetype> order(size_t(names.size()));
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](qsizetype a, qsizetype b) {
        const int byKey = keys[size_t(a)].compare(keys[size_t(b)]);
        if (byKey != 0)
            return byKey < 0;
        if (names[a] != names[b])
            return names[a] < names[b];
        return lastTie(a, b);
    });
    return order;
}

} // namespace

void SortNamesForDisplay(QStringList &names)
{
    // With no third tie-break, identical names compare equal and stable_sort keeps them in their
    // input order.
    const std::vector<qsizetype> order = DisplayOrder(names, [](qsizetype, qsizetype) { return false; });
    QStringList sorted;
    sorted.reserve(names.size());
    for (const qsizetype i : order)
        sorted.append(names[i]);
    names = std::move(sorted);
}

bool ComesBeforeForDisplay(const QString &a, const QString &b)
{
    thread_local const QCollator collator = DisplayCollator();
    const int order = collator.compare(a, b);
    // A collator tie such as "a" against "A" falls back to QString's code-unit order, so "A" comes
    // first.
    return order != 0 ? order < 0 : a < b;
}

QList<FolderEntry> ListFolder(const QString &folder)
{
    return ListFolder(EncodeFileName(folder));
}

QList<FolderEntry> ListFolder(const QByteArray &nativeFolder)
{
    QList<FolderEntry> entries;
    // An empty folder name lists the current directory.
    DIR *dir = ::opendir(nativeFolder.isEmpty() ? "." : nativeFolder.constData());
    // A folder that cannot be opened gives an empty list; the failure is not reported.
    if (!dir)
        return entries;

    QList<FolderEntry> found;
    // Each entry's full path for lstat or stat is this prefix plus its name, with exactly one "/"
    // between.
    QByteArray prefix = nativeFolder;
    if (!prefix.endsWith('/'))
        prefix += '/';
    while (dirent *entry = ::readdir(dir)) {
        const char *name = entry->d_name;
        // Only "." and ".." are skipped; ".hidden" and "..x" are kept.
        if (name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0')))
            continue;
        const QByteArray nativeName(name);
        found.append(
            {DecodeFileName(nativeName), nativeName, KindOfEntry(prefix + nativeName, entry->d_type)});
    }
    ::closedir(dir);

    QStringList names;
    names.reserve(found.size());
    for (const FolderEntry &entry : std::as_const(found))
        names.append(entry.name);
    // Names that are neither UTF-8 nor GB18030 may read alike; their bytes
    // keep the order the same on every run.
    const std::vector<qsizetype> order = DisplayOrder(
        names, [&](qsizetype a, qsizetype b) { return found[a].nativeName < found[b].nativeName; });
    entries.reserve(found.size());
    for (const qsizetype i : order)
        entries.append(std::move(found[i]));
    return entries;
}

QString JoinPath(const QString &folder, const QString &name)
{
    // "a/" and "b" give "a/b", as do "a" and "b".
    if (folder.endsWith(QLatin1Char('/')))
        return folder + name;
    return folder + QLatin1Char('/') + name;
}

QByteArray JoinPath(const QByteArray &nativeFolder, const QByteArray &nativeName)
{
    if (nativeFolder.endsWith('/'))
        return nativeFolder + nativeName;
    return nativeFolder + '/' + nativeName;
}

} // namespace pixtally
