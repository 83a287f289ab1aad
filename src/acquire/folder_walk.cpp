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

bool IsFolderEntry(const QByteArray &path, unsigned char type)
{
    if (type == DT_DIR)
        return true;
    if (type != DT_UNKNOWN)
        return false;
    struct stat info;
    return ::lstat(path.constData(), &info) == 0 && S_ISDIR(info.st_mode);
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
    std::stable_sort(keyed.begin(), keyed.end(), [](const Keyed &a, const Keyed &b) {
        const int order = a.key.compare(b.key);
        return order != 0 ? order < 0 : a.name < b.name;
    });
    for (qsizetype i = 0; i < names.size(); ++i)
        names[i] = keyed[size_t(i)].name;
}

QList<FolderEntry> ListFolder(const QString &folder)
{
    QList<FolderEntry> entries;
    const QByteArray nativeFolder = QFile::encodeName(folder);
    DIR *dir = ::opendir(nativeFolder.isEmpty() ? "." : nativeFolder.constData());
    if (!dir)
        return entries;

    QStringList names;
    QList<bool> folders;
    QByteArray prefix = nativeFolder;
    if (!prefix.endsWith('/'))
        prefix += '/';
    while (dirent *entry = ::readdir(dir)) {
        const char *name = entry->d_name;
        if (name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0')))
            continue;
        names.append(QFile::decodeName(name));
        folders.append(IsFolderEntry(prefix + name, entry->d_type));
    }
    ::closedir(dir);

    QHash<QString, bool> isFolder;
    isFolder.reserve(names.size());
    for (qsizetype i = 0; i < names.size(); ++i)
        isFolder.insert(names[i], folders[i]);
    SortNamesForDisplay(names);
    entries.reserve(names.size());
    for (const QString &name : std::as_const(names))
        entries.append({name, isFolder.value(name)});
    return entries;
}

QString JoinPath(const QString &folder, const QString &name)
{
    if (folder.endsWith(QLatin1Char('/')))
        return folder + name;
    return folder + QLatin1Char('/') + name;
}

} // namespace pixtally
