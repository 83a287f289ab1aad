#pragma once

#include "settings/profile_store.h"

#include <QString>

#include <optional>

namespace pixtally {

class Prompter;

// The kinds of file the file choosers offer. Each kind opens where the
// operator last chose a file of that kind, kept in Config.dat across starts.
enum class ChooserKind {
    List,           // 保存清单 and 导入清单
    TextExport,     // 导出数据为txt文件
    Workbook,       // 导出数据为Excel文件
    Pdf,            // 导出PDF in the print preview
    CustomerBackup, // 导出 and 导入 in the customer dialog
    ScanFolder,     // 选择文件夹 on the scan page: a folder chooser
};

// The folder a chooser of `kind` opens in: the folder of the file last chosen
// for that kind while it is still a folder, else the user's documents folder,
// else the home folder. Never the working folder: started from a menu or a
// file manager, that is wherever the desktop happened to be. The result is
// the program's text for the folder (see ReadableFileName).
QString ChooserStartFolder(ChooserKind kind, const ProfileStore &store = ProfileStore());

// Keeps the folder of `chosenFile` for the next chooser of `kind`. Called as
// soon as the operator has chosen a file, whatever becomes of the file then;
// an empty path (a cancelled chooser) keeps nothing. Returns why when
// Config.dat could not be written.
std::optional<FileError> RememberChooserFolder(ChooserKind kind, const QString &chosenFile,
                                               const ProfileStore &store = ProfileStore());
// The same for a folder chooser: `chosenFolder` itself is kept.
std::optional<FileError> RememberChosenFolder(ChooserKind kind, const QString &chosenFolder,
                                              const ProfileStore &store = ProfileStore());

// The choosers of each kind: they open where their kind was chosen last,
// and keep the folder of what the operator picks (nothing when cancelled);
// when that folder cannot be kept the operator is told as of any setting
// not saved. A save chooser offers `proposedName` in that folder, and a name
// typed without an extension gains `defaultSuffix` ("vlf", no dot).
QString ChooseSaveFileOfKind(Prompter &prompter, ChooserKind kind, const QString &title,
                             const QString &proposedName, const QString &filter, const QString &defaultSuffix,
                             bool confirmOverwrite);
QString ChooseOpenFileOfKind(Prompter &prompter, ChooserKind kind, const QString &title,
                             const QString &filter, const QString &defaultSuffix);
QString ChooseFolderOfKind(Prompter &prompter, ChooserKind kind, const QString &title);

} // namespace pixtally
