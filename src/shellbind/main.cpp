#include "settings/config_file.h"
#include "shellbind/file_manager_entries.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLockFile>

#include <cstdio>

// pixtally-shellbind AddReg-<path of pixtally> | DelReg
//
// Started by the settings dialog of pixtally, not waited for: adds or removes
// the "scan this folder" entry of the file managers for the current user.
int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    // The command is one string, the program's path unquoted after
    // "AddReg-"; a path split at its blanks by a shell is joined again.
    const QString command = QCoreApplication::arguments().mid(1).join(QLatin1Char(' '));
    const QString addPrefix = QStringLiteral("AddReg-");
    const bool add = command.startsWith(addPrefix) && command.size() > addPrefix.size();
    if (!add && command != QLatin1String("DelReg")) {
        std::fprintf(stderr, "usage: pixtally-shellbind AddReg-<path of pixtally> | DelReg\n");
        return 2;
    }

    const pixtally::EntryFolders folders = pixtally::EntryFolders::fromEnvironment();
    // Clicks in quick succession start several of us; one at a time keeps
    // each file whole.
    QDir().mkpath(folders.dataHome);
    const QString lockPath = QDir(folders.dataHome).filePath(QStringLiteral(".pixtally-shellbind.lock"));
    QLockFile lock(lockPath);
    if (!lock.tryLock(30000)) {
        std::fprintf(stderr, "pixtally-shellbind: another run holds %s\n", qPrintable(lockPath));
        return 1;
    }
    // The Nautilus script's caption is in the language the program speaks.
    const bool ok = add ? pixtally::AddEntries(QFileInfo(command.mid(addPrefix.size())).absoluteFilePath(),
                                               pixtally::ProgramUiLanguage(), folders)
                        : pixtally::RemoveEntries(folders);
    return ok ? 0 : 1;
}
