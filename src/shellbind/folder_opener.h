#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace pixtally {

// Our "Open with" entry lists inode/directory. Where no folder opener is
// chosen anywhere, GLib-based desktops take the first application that
// lists the type, the operator's own entries first, so ours could start
// opening every folder. Adding the entry therefore keeps the opener that
// was in use: it asks xdg-mime before and after, and when ours took over it
// names the old opener as the default in $XDG_DATA_HOME/applications/
// mimeapps.list (below the operator's own choices in $XDG_CONFIG_HOME),
// marked so that removing the entry removes exactly that line again.

// The desktop file that opens folders as xdg-mime reports it (empty when
// none does); nothing when xdg-mime is not installed or does not answer.
std::optional<QString> QueryFolderOpener();

// mimeapps.list text with `desktopId` as the marked default folder opener.
// When ours goes at the end, a last line without its line end gets one,
// which stays when the marked line is removed again.
QByteArray WithKeptFolderOpener(const QByteArray &mimeappsList, const QString &desktopId);

// mimeapps.list text without our marked lines (all of them); empty when
// nothing else is left.
QByteArray WithoutKeptFolderOpener(const QByteArray &mimeappsList);

} // namespace pixtally
