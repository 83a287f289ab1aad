#pragma once

#include "common/ini_file.h"

#include <QList>
#include <QString>

#include <optional>

#include <utility>

namespace pixtally {

// Config.dat in the data folder.
QString ConfigPath();

// Reading keys of section Setting from an INI file already in memory.
// readInt: a missing key or an empty value gives the default; otherwise the
// number at the start of the value as C atoi reads it ("12abc" is 12, "abc"
// is 0). readText: a missing key gives the default; otherwise the whole
// value, however long.
int ReadProfileInt(const IniFile &file, const QString &key, int defaultValue);
QString ReadProfileText(const IniFile &file, const QString &key, const QString &defaultValue);

// The program's options in section Setting of Config.dat. Every call opens
// the file afresh and nothing keeps it open. A missing or unreadable file
// reads as empty. Writes re-read the file under a lock shared with every
// other window using the data folder and change only their own keys. A
// write that fails (also when the lock cannot be had) leaves the old file
// as it was and returns why; the window tells the operator once a session.
class ProfileStore
{
public:
    ProfileStore(); // Config.dat in the data folder
    explicit ProfileStore(QString path);

    const QString &path() const { return path_; }

    int readInt(const QString &key, int defaultValue) const;
    QString readText(const QString &key, const QString &defaultValue = QString()) const;

    // The whole file as it is now, for reading many keys from one look at it.
    IniFile snapshot() const;

    // Creates the file and the section when missing, replaces the key's
    // value where it stands, else adds the key to the section. Other keys,
    // sections and comments are kept; the file is replaced atomically.
    std::optional<FileError> writeText(const QString &key, const QString &value) const;

    // Several keys in one read-modify-write, in the order given.
    using KeyValues = QList<std::pair<QString, QString>>;
    std::optional<FileError> writeTexts(const KeyValues &values) const;

private:
    QString path_;
};

} // namespace pixtally
