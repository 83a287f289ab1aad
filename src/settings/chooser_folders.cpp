#include "settings/chooser_folders.h"

#include "common/file_names.h"
#include "common/prompter.h"
#include "settings/live_settings.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace pixtally {

namespace {

QString FolderKey(ChooserKind kind)
{
    switch (kind) {
    case ChooserKind::List:
        return QStringLiteral("ListFolder");
    case ChooserKind::TextExport:
        return QStringLiteral("TextExportFolder");
    case ChooserKind::Workbook:
        return QStringLiteral("WorkbookFolder");
    case ChooserKind::Pdf:
        return QStringLiteral("PdfFolder");
    case ChooserKind::CustomerBackup:
        return QStringLiteral("CustomerBackupFolder");
    case ChooserKind::ScanFolder:
        return QStringLiteral("ScanFolder");
    }
    return {};
}

// A relative folder (a hand-edited Config.dat) would lead into the working
// folder, which is what the choosers must never open in.
bool IsUsableFolder(const QString &folder)
{
    return QDir::isAbsolutePath(folder) && IsFolder(EncodeFileName(folder));
}

// The folder could not be kept: Config.dat cannot be written, which the
// operator hears of as of any other setting.
void TellIfNotRemembered(Prompter &prompter, const std::optional<FileError> &error)
{
    if (error)
        prompter.tellSettingsNotSaved(LiveSettings::SaveFailedMessage(*error));
}

} // namespace

QString ChooserStartFolder(ChooserKind kind, const ProfileStore &store)
{
    const QString stored = store.readText(FolderKey(kind));
    if (IsUsableFolder(stored))
        return stored;
    // Qt reads these names as UTF-8; the program's text of them is what
    // the rest of the program compares and encodes again.
    const QString documents =
        ReadableFileName(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation));
    if (IsUsableFolder(documents))
        return documents;
    return ReadableFileName(QDir::homePath());
}

std::optional<FileError> RememberChooserFolder(ChooserKind kind, const QString &chosenFile,
                                               const ProfileStore &store)
{
    if (chosenFile.isEmpty())
        return std::nullopt;
    // The folder, not the file: a file being saved does not exist yet, and
    // only names that exist can be read back into the program's text.
    return RememberChosenFolder(kind, QFileInfo(chosenFile).absolutePath(), store);
}

std::optional<FileError> RememberChosenFolder(ChooserKind kind, const QString &chosenFolder,
                                              const ProfileStore &store)
{
    if (chosenFolder.isEmpty())
        return std::nullopt;
    return store.writeText(FolderKey(kind), ReadableFileName(QDir(chosenFolder).absolutePath()));
}

QString ChooseSaveFileOfKind(Prompter &prompter, ChooserKind kind, const QString &title,
                             const QString &proposedName, const QString &filter, const QString &defaultSuffix,
                             bool confirmOverwrite)
{
    const QString path = prompter.chooseSaveFile(title, QDir(ChooserStartFolder(kind)).filePath(proposedName),
                                                 filter, defaultSuffix, confirmOverwrite);
    TellIfNotRemembered(prompter, RememberChooserFolder(kind, path));
    return path;
}

QString ChooseOpenFileOfKind(Prompter &prompter, ChooserKind kind, const QString &title,
                             const QString &filter, const QString &defaultSuffix)
{
    const QString path = prompter.chooseOpenFile(title, ChooserStartFolder(kind), filter, defaultSuffix);
    TellIfNotRemembered(prompter, RememberChooserFolder(kind, path));
    return path;
}

QString ChooseFolderOfKind(Prompter &prompter, ChooserKind kind, const QString &title)
{
    const QString folder = prompter.chooseFolder(title, ChooserStartFolder(kind));
    TellIfNotRemembered(prompter, RememberChosenFolder(kind, folder));
    return folder;
}

} // namespace pixtally
