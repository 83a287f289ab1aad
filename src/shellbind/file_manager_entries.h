#pragma once

#include "settings/ui_language.h"

#include <QString>
#include <QStringList>

namespace pixtally {

// Where the entries go, after the XDG base directories.
struct EntryFolders
{
    QString dataHome;         // $XDG_DATA_HOME, else ~/.local/share
    QString configHome;       // $XDG_CONFIG_HOME, else ~/.config
    QStringList systemConfig; // $XDG_CONFIG_DIRS, else /etc/xdg

    static EntryFolders fromEnvironment();

    QString openWithEntry() const;                     // applications/pixtally-scan-folder.desktop
    QString dolphinMenu() const;                       // kio/servicemenus/pixtally-scan-folder.desktop
    QString nautilusScript(UiLanguage language) const; // nautilus/scripts/<caption>
    QString nemoAction() const;                        // nemo/actions/pixtally-scan-folder.nemo_action
    QString thunarActions() const;                     // Thunar/uca.xml in the config home
    QString keptFolderOpener() const;                  // applications/mimeapps.list in the data home
};

// Adds, for the current user, the "scan this folder" entry of every file
// manager we know, each starting `programPath` with the chosen folder as one
// argument. The entries carry their caption in English and Chinese, except
// Nautilus's script, whose file name is its caption: it takes `language`,
// and a script of ours under the other language's caption goes. Entries
// already there are replaced, so adding twice leaves one of each. Returns
// false, having said why on stderr, when any could not be written; the
// others are written all the same.
bool AddEntries(const QString &programPath, UiLanguage language, const EntryFolders &folders);

// Removes exactly what AddEntries wrote, the Nautilus script in whichever
// language it was added; entries already gone are fine, and files of the
// same names that are not ours stay.
bool RemoveEntries(const EntryFolders &folders);

} // namespace pixtally
