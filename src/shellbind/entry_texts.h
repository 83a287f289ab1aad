#pragma once

#include "settings/ui_language.h"

#include <QByteArray>
#include <QString>

namespace pixtally {

// What the file managers show on a folder. The entries carry both: English
// for a desktop in any language but Chinese, and the Chinese caption for
// zh_CN (the locale suffix below, as desktop entries and Thunar's actions
// write it). The settings dialog names the English caption.
inline const QString kEntryCaptionEnglish = QStringLiteral("Scan with Pixtally...");
inline const QString kEntryCaptionChinese = QStringLiteral("用Velmor图片尺寸工具扫描...");
inline const QString kChineseCaptionLocale = QStringLiteral("zh_CN");

// The caption in one language, for the entry that can carry only one.
QString EntryCaption(UiLanguage language);

// The name every file of ours carries (file names, Thunar's action id).
inline const QString kEntryId = QStringLiteral("pixtally-scan-folder");
// Written into every desktop-format file of ours, so that removing never
// takes a file somebody else put under the same name.
inline const QString kEntryMarker = QStringLiteral("X-Pixtally-Entry=scan-folder");

// One argument of a desktop entry's Exec key, quoted by the freedesktop
// rules for Exec when it holds a reserved character (double quotes, with ",
// `, $ and \ escaped), "%" doubled, then escaped as a string value (\ as
// \\, line breaks and tabs as \n, \r, \t).
QString DesktopExecArgument(const QString &argument);

// Single-quoted for the Bourne shell and GLib's shell-like command parser:
// ' becomes '\''.
QString ShellQuoted(const QString &text);

// The "Open with" entry for folders ($XDG_DATA_HOME/applications): hidden
// from the application menus, offered for inode/directory. The type list
// ends without the usual ";": every reader of desktop entries takes a last
// item without one, but xdg-mime, outside a desktop session and with no
// folder opener installed, picks the first desktop file that contains
// "inode/directory;" and would answer ours.
QString OpenWithEntry(const QString &programPath);

// Dolphin's service menu ($XDG_DATA_HOME/kio/servicemenus).
QString DolphinServiceMenu(const QString &programPath);

// Nemo's action ($XDG_DATA_HOME/nemo/actions). Nemo substitutes its tokens
// wherever a "%" stands and has no escape for it, so a program path with a
// "%" cannot be written: the result is then empty. Nemo hands the folder
// over as a file URI in double quotes, which stays one argument whatever the
// folder's name holds; the program takes the URI for its path.
QString NemoAction(const QString &programPath);

// Thunar's custom action, one <action> element of uca.xml. Thunar shows the
// <name> whose xml:lang matches the locale, else the one without. It runs
// the command with /bin/sh and quotes the folder it puts for %f itself.
QByteArray ThunarAction(const QString &programPath);

} // namespace pixtally
