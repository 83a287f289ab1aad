#pragma once

#include "common/file_error.h"

#include <QString>
#include <QTemporaryDir>

#include <optional>

namespace pixtally::test {

// Points the program's data folder (Config.dat, CustomInfo.dat) at a fresh
// temporary folder for the lifetime of the object, so no test ever touches
// the operator's own settings.
class ScopedDataHome
{
public:
    ScopedDataHome();
    ~ScopedDataHome();
    QString path() const { return dir_.path(); }
    QString file(const QString &name) const { return dir_.filePath(name); }

private:
    QTemporaryDir dir_;
    QByteArray previous_;
    bool hadPrevious_;
};

// Points HOME and XDG_CONFIG_HOME at a fresh temporary folder for the
// lifetime of the object, so the user's folders Qt names (documents, desktop)
// are the test's own. With no user-dirs.dirs there, the documents folder is
// <home>/Documents, made only when `withDocuments` is true.
class ScopedUserHome
{
public:
    explicit ScopedUserHome(bool withDocuments = true);
    ~ScopedUserHome();
    QString path() const { return dir_.path(); }
    QString documents() const { return dir_.filePath(QStringLiteral("Documents")); }

private:
    QTemporaryDir dir_;
    QByteArray previousHome_;
    QByteArray previousConfig_;
    bool hadConfig_;
};

// Writes bytes to a file, creating its folders; returns the path.
QString WriteBytes(const QString &path, const QByteArray &bytes);

// A file's bytes; empty when it cannot be read.
QByteArray FileBytes(const QString &path);

// Binds a Unix socket at `path` (it stays as a socket entry after the
// descriptor is closed); false when that fails.
bool MakeSocket(const QString &path);

// Watches one path with inotify and tells whether anybody opened it since
// the watch began: proof that a file was left alone, not merely that
// opening it happened to do no harm.
class OpenWatch
{
public:
    explicit OpenWatch(const QString &path);
    ~OpenWatch();
    bool isWatching() const { return watch_ >= 0; }
    bool wasOpened();

private:
    int fd_ = -1;
    int watch_ = -1;
    bool opened_ = false;
};

// What a failed write says; empty when it did not fail. Compared with an
// empty text, a failure shows its message.
QString ErrorMessage(const std::optional<FileError> &error);

} // namespace pixtally::test
