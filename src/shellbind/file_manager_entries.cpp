/*
 * Adds and removes the folder entries of Dolphin, Nautilus, Nemo, Thunar and the "Open with" menu
 * in the current user's XDG folders. EntryFolders resolves where each file goes. AddEntries and
 * RemoveEntries walk every file manager in turn, carrying on after a failure and returning false
 * if any step failed. Desktop-format files are touched only when missing or when they carry our
 * marker line. The Nautilus script is touched only when it is a symbolic link. Thunar's shared
 * uca.xml is edited in place. Adding also records, in mimeapps.list, the folder opener in use
 * before, if ours took it over.
 */
#include "shellbind/file_manager_entries.h"

#include "common/save_file_commit.h"
#include "shellbind/entry_texts.h"
#include "shellbind/folder_opener.h"
#include "shellbind/thunar_actions.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

#include <cstdio>

namespace pixtally {

namespace {

// One file name serves both the "Open with" entry and the Dolphin menu, each in its own folder.
const QString kDesktopFileName = kEntryId + QStringLiteral(".desktop");

// Every language the Nautilus script may have been added in.
constexpr UiLanguage kScriptLanguages[] = {UiLanguage::Chinese, UiLanguage::English};

void Complain(const QString &what, const QString &path)
{
    // Every failure is reported on stderr with the program's name, since the program is started
    // without anyone waiting for it.
    std::fprintf(stderr, "pixtally-shellbind: %s: %s\n", qPrintable(what), qPrintable(path));
}

QByteArray ReadAll(const QString &path, bool *ok = nullptr)
{
    QFile file(path);
    // A missing or unreadable file gives an empty array, with *ok false so callers can tell it
    // from an empty file.
    const bool opened = file.open(QIODevice::ReadOnly);
    if (ok)
        *ok = opened;
    return opened ? file.readAll() : QByteArray();
}

bool WriteAll(const QString &path, const QByteArray &bytes, QFileDevice::Permissions permissions = {})
{
    // The target folder may not exist yet on a fresh account, so it is created first.
    if (!QDir().mkpath(QFileInfo(path).absolutePath())) {
        Complain(QStringLiteral("cannot create the folder of"), path);
        return false;
    }
    QSaveFile file(path);
    // Writing goes through QSaveFile, so a failure partway leaves the old file whole; permissions
    // are set only when asked for.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() ||
        (permissions != QFileDevice::Permissions() && !file.setPermissions(permissions)) ||
        CommitSaveFile(file)) {
        Complain(QStringLiteral("cannot write"), path);
        return false;
    }
    return true;
}

bool IsLink(const QString &path)
{
    return QFileInfo(path).isSymLink();
}

bool Exists(const QString &path)
{
    // QFileInfo::exists follows links and reports a dangling link as missing; the IsLink check
    // still counts it, so it is not overwritten blindly.
    return QFileInfo::exists(path) || IsLink(path);
}

// A desktop-format file is ours when it carries our marker line.
bool IsOurs(const QString &path)
{
    const QByteArray text = ReadAll(path);
    // Only a whole line equal to the marker counts; the marker inside another line does not make a
    // file ours.
    return text.split('\n').contains(kEntryMarker.toUtf8());
}

// Writes one of our desktop-format files, unless somebody else's file has
// that name.
bool WriteEntryFile(const QString &path, const QString &text, QFileDevice::Permissions permissions = {})
{
    // A missing file, or one of ours, may be written; any other file of that name is refused and
    // reported.
    if (Exists(path) && !IsOurs(path)) {
        Complain(QStringLiteral("left alone, not ours"), path);
        return false;
    }
    return WriteAll(path, text.toUtf8(), permissions);
}

bool RemoveEntryFile(const QString &path)
{
    if (!Exists(path))
        return true;
    // Leaving a foreign file in place still counts as success, so removing reports no failure for
    // it.
    if (!IsOurs(path))
        return true; // somebody else's file of that name stays
    if (!QFile::remove(path)) {
        Complain(QStringLiteral("cannot remove"), path);
        return false;
    }
    return true;
}

// Nautilus runs the scripts in its scripts folder with the chosen items as
// arguments. Ours is a link to the program itself, so the folder reaches it
// directly, with nothing in between to interpret its name.
bool AddNautilusScript(const QString &path, const QString &programPath)
{
    // A regular file or folder of that name belongs to the operator; only a link, which is what we
    // write, may be replaced.
    if (Exists(path) && !IsLink(path)) {
        Complain(QStringLiteral("left alone, not ours"), path);
        return false;
    }
    if (!QDir().mkpath(QFileInfo(path).absolutePath())) {
        Complain(QStringLiteral("cannot create the folder of"), path);
        return false;
    }
    // QFile::link will not overwrite an existing entry, so an old link of ours is removed first.
    if (IsLink(path))
        QFile::remove(path);
    if (!QFile::link(programPath, path)) {
        Complain(QStringLiteral("cannot link"), path);
        return false;
    }
    return true;
}

bool RemoveNautilusScript(const QString &path)
{
    if (!IsLink(path))
        return true; // gone, or a script of the operator's own
    if (!QFile::remove(path)) {
        Complain(QStringLiteral("cannot remove"), path);
        return false;
    }
    return true;
}

// The uca.xml Thunar shows when the operator has none of their own: the
// first one in the system's configuration folders.
QByteArray SystemThunarActions(const EntryFolders &folders)
{
    // The folders are tried in XDG_CONFIG_DIRS order, so the first readable copy wins; with none,
    // the empty action list stands in.
    for (const QString &dir : folders.systemConfig) {
        bool ok = false;
        const QByteArray text = ReadAll(QDir(dir).filePath(QStringLiteral("Thunar/uca.xml")), &ok);
        if (ok)
            return text;
    }
    return EmptyThunarActions();
}

bool AddThunarAction(const EntryFolders &folders, const QString &programPath)
{
    const QString path = folders.thunarActions();
    bool exists = false;
    const QByteArray current = ReadAll(path, &exists);
    // With no uca.xml of the operator's own, ours starts from the system copy, so the actions
    // Thunar showed before stay visible alongside ours.
    const std::optional<QByteArray> changed =
        WithThunarAction(exists ? current : SystemThunarActions(folders), ThunarAction(programPath));
    if (!changed) {
        Complain(QStringLiteral("left alone, no </actions> in"), path);
        return false;
    }
    // An unchanged text is not rewritten; an action already in place with the same path makes
    // adding a no-op.
    return *changed == current || WriteAll(path, *changed);
}

bool RemoveThunarAction(const EntryFolders &folders)
{
    const QString path = folders.thunarActions();
    bool exists = false;
    const QByteArray current = ReadAll(path, &exists);
    // Without our id in the file there is nothing to cut, and a missing file needs no change.
    if (!exists || !HasThunarAction(current))
        return true;
    const QByteArray without = WithoutThunarAction(current);
    // Nothing but the actions Thunar would show without the file: it was
    // ours, made when the entry was added.
    if (without == SystemThunarActions(folders)) {
        if (!QFile::remove(path)) {
            Complain(QStringLiteral("cannot remove"), path);
            return false;
        }
        return true;
    }
    return WriteAll(path, without);
}

bool KeepFolderOpener(const EntryFolders &folders, const QString &desktopId)
{
    const QString path = folders.keptFolderOpener();
    // A missing mimeapps.list reads as empty, which WithKeptFolderOpener turns into a new file
    // holding only our marked group.
    return WriteAll(path, WithKeptFolderOpener(ReadAll(path), desktopId));
}

bool ForgetFolderOpener(const EntryFolders &folders)
{
    const QString path = folders.keptFolderOpener();
    bool exists = false;
    const QByteArray current = ReadAll(path, &exists);
    if (!exists)
        return true;
    const QByteArray without = WithoutKeptFolderOpener(current);
    // No marked line of ours was found, so the file stays exactly as it was.
    if (without == current)
        return true;
    // Only our marked lines were in the file, so the whole file goes rather than leaving an empty
    // one.
    if (without.isEmpty()) {
        if (!QFile::remove(path)) {
            Complain(QStringLiteral("cannot remove"), path);
            return false;
        }
        return true;
    }
    return WriteAll(path, without);
}

QString XdgHome(const char *variable, const QString &fallbackUnderHome)
{
    // Only an absolute path counts, as the base directory rules say.
    const QString value = qEnvironmentVariable(variable);
    // A relative or empty value falls back. For example, XDG_DATA_HOME=data gives ~/.local/share.
    if (!value.isEmpty() && QDir::isAbsolutePath(value))
        return QDir::cleanPath(value);
    return QDir::cleanPath(QDir::homePath() + QLatin1Char('/') + fallbackUnderHome);
}

} // namespace

EntryFolders EntryFolders::fromEnvironment()
{
    EntryFolders folders;
    folders.dataHome = XdgHome("XDG_DATA_HOME", QStringLiteral(".local/share"));
    folders.configHome = XdgHome("XDG_CONFIG_HOME", QStringLiteral(".config"));
    // Empty parts of a list like "/a::/b" are skipped, and relative ones are dropped in the loop
    // below.
    const QStringList dirs =
        qEnvironmentVariable("XDG_CONFIG_DIRS").split(QLatin1Char(':'), Qt::SkipEmptyParts);
    for (const QString &dir : dirs) {
        if (QDir::isAbsolutePath(dir))
            folders.systemConfig.append(dir);
    }
    // /etc/xdg is used only when no absolute folder was listed.
    if (folders.systemConfig.isEmpty())
        folders.systemConfig.append(QStringLiteral("/etc/xdg"));
    return folders;
}

QString EntryFolders::openWithEntry() const
{
    return dataHome + QStringLiteral("/applications/") + kDesktopFileName;
}

QString EntryFolders::dolphinMenu() const
{
    return dataHome + QStringLiteral("/kio/servicemenus/") + kDesktopFileName;
}

QString EntryFolders::nautilusScript(UiLanguage language) const
{
    // The script's file name is its caption, so each language gives a separate file, and both must
    // be looked after.
    return dataHome + QStringLiteral("/nautilus/scripts/") + EntryCaption(language);
}

QString EntryFolders::nemoAction() const
{
    return dataHome + QStringLiteral("/nemo/actions/") + kEntryId + QStringLiteral(".nemo_action");
}

QString EntryFolders::thunarActions() const
{
    return configHome + QStringLiteral("/Thunar/uca.xml");
}

QString EntryFolders::keptFolderOpener() const
{
    return dataHome + QStringLiteral("/applications/mimeapps.list");
}

bool AddEntries(const QString &programPath, UiLanguage language, const EntryFolders &folders)
{
    // The opener is asked for before anything is written, so that a change caused by our new "Open
    // with" entry can be seen afterwards.
    const std::optional<QString> openerBefore = QueryFolderOpener();

    bool ok = WriteEntryFile(folders.openWithEntry(), OpenWithEntry(programPath));
    // Dolphin runs service menus from the operator's folders only when they
    // are executable.
    const auto executable = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
                            QFileDevice::ReadGroup | QFileDevice::ExeGroup | QFileDevice::ReadOther |
                            QFileDevice::ExeOther;
    // Each step comes before "&& ok", so it still runs after an earlier failure; with the operands
    // swapped, a false ok would skip it.
    ok = WriteEntryFile(folders.dolphinMenu(), DolphinServiceMenu(programPath), executable) && ok;
    // The script in the other language is removed only once the new one is in place, so a failed
    // link does not leave the operator with no script at all.
    if (AddNautilusScript(folders.nautilusScript(language), programPath)) {
        // Added before in the other language, it would show as a second entry.
        for (const UiLanguage other : kScriptLanguages) {
            if (other != language)
                ok = RemoveNautilusScript(folders.nautilusScript(other)) && ok;
        }
    } else {
        ok = false;
    }
    // An empty result means the path holds a %, which Nemo cannot be given; this is reported as a
    // failure, and the other entries are kept.
    const QString nemo = NemoAction(programPath);
    if (nemo.isEmpty()) {
        Complain(QStringLiteral("no Nemo action for a program path with a %"), programPath);
        ok = false;
    } else {
        ok = WriteEntryFile(folders.nemoAction(), nemo) && ok;
    }
    ok = AddThunarAction(folders, programPath) && ok;

    // Without an answer from xdg-mime before the change, there is nothing to compare, and
    // mimeapps.list is left alone.
    if (openerBefore) {
        const std::optional<QString> openerAfter = QueryFolderOpener();
        // Only a takeover by our entry counts: the opener must be ours now and must not have been
        // ours before.
        if (openerAfter && *openerAfter == kDesktopFileName && *openerBefore != kDesktopFileName) {
            // An empty answer means no opener was set, so there is no old one to keep; the
            // operator is only warned.
            if (openerBefore->isEmpty())
                Complain(QStringLiteral("no folder opener was chosen; folders may now open with"),
                         folders.openWithEntry());
            else
                ok = KeepFolderOpener(folders, *openerBefore) && ok;
        }
    }
    return ok;
}

bool RemoveEntries(const EntryFolders &folders)
{
    // Each removal comes before "&& ok", so every one is tried even after an earlier one fails.
    bool ok = RemoveEntryFile(folders.openWithEntry());
    // The kept opener goes together with the "Open with" entry, because it was written only to
    // stop that entry from opening folders.
    ok = ForgetFolderOpener(folders) && ok;
    ok = RemoveEntryFile(folders.dolphinMenu()) && ok;
    for (const UiLanguage language : kScriptLanguages)
        ok = RemoveNautilusScript(folders.nautilusScript(language)) && ok;
    ok = RemoveEntryFile(folders.nemoAction()) && ok;
    ok = RemoveThunarAction(folders) && ok;
    return ok;
}

} // namespace pixtally
