/*
 * Lists a folder with opendir and readdir and classifies each entry as folder, file or other. A
 * symbolic link is followed only to see whether it ends at a regular file. The names are then
 * sorted with a numeric, case-insensitive collator. Both sort helpers keep a thread_local collator
 * and break collation ties by comparing the raw names, so the order is fully determined.
 */
#include "acquire/folder_walk.h"

#include <QCollator>
#include <QFile>
#include <QLocale>

#include <algorithm>
#include <dirent.h>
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

// stat follows the link, so only a link ending at a regular file counts as a file. A link to a
// folder, a dangling link or a link loop is Other, and the walk never enters it.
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
    // Some file systems leave d_type unset. lstat then decides without following a link, so a link
    // still goes through KindOfLinkTarget.
    case DT_UNKNOWN:
        break;
    default:
        return EntryKind::Other;
    }
    struct stat info;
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

} // namespace

void SortNamesForDisplay(QStringList &names)
{
    // Opening a collator costs more than sorting a folder; each walking
    // thread keeps its own.
    thread_local const QCollator collator = DisplayCollator();
    struct Keyed
    {
        QCollatorSortKey key;
        QString name;
    };
    std::vector<Keyed> keyed;
    keyed.reserve(names.size());
    for (const QString &name : std::as_const(names))
        keyed.push_back({collator.sortKey(name), name});
    // Names that collate equal, such as "a.jpg" and "A.JPG", are ordered by raw UTF-16 comparison,
    // giving the same order on every run.
    std::stable_sort(keyed.begin(), keyed.end(), [](const Keyed &a, const Keyed &b) {
        const int order = a.key.compare(b.key);
        return order != 0 ? order < 0 : a.name < b.name;
    });
    for (qsizetype i = 0; i < names.size(); ++i)
        names[i] = keyed[size_t(i)].name;
}

bool ComesBeforeForDisplay(const QString &a, const QString &b)
{
    thread_local const QCollator collator = DisplayCollator();
    const int order = collator.compare(a, b);
    return order != 0 ? order < 0 : a < b;
}

QList<FolderEntry> ListFolder(const QString &folder)
{
    QList<FolderEntry> entries;
    const QByteArray nativeFolder = QFile::encodeName(folder);
    // An empty folder text lists the working directory.
    DIR *dir = ::opendir(nativeFolder.isEmpty() ? "." : nativeFolder.constData());
    if (!dir)
        return entries;

    QStringList names;
    QList<EntryKind> kinds;
    QByteArray prefix = nativeFolder;
    if (!prefix.endsWith('/'))
        prefix += '/';
    while (dirent *entry = ::readdir(dir)) {
        const char *name = entry->d_name;
        // Only "." and ".." are skipped; other names starting with a dot, such as ".hidden", are
        // kept.
        if (name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0')))
            continue;
        names.append(QFile::decodeName(name));
        kinds.append(KindOfEntry(prefix + name, entry->d_type));
    }
    ::closedir(dir);

    // Kinds are collected in readdir order and re-attached by name after sorting, because only the
    // names are sorted.
    QHash<QString, EntryKind> kindOf;
    kindOf.reserve(names.size());
    for (qsizetype i = 0; i < names.size(); ++i)
        kindOf.insert(names[i], kinds[i]);
    SortNamesForDisplay(names);
    entries.reserve(names.size());
    for (const QString &name : std::as_const(names))
        entries.append({name, kindOf.value(name, EntryKind::Other)});
    return entries;
}

QString JoinPath(const QString &folder, const QString &name)
{
    // Example: "/" and "a" give "/a"; "photos" and "a" give "photos/a".
    if (folder.endsWith(QLatin1Char('/')))
        return folder + name;
    return folder + QLatin1Char('/') + name;
}

} // namespace pixtally
