/*
 * Test plumbing. Two scoped objects point environment variables at a QTemporaryDir for their
 * lifetime and restore the previous values when destroyed. Plain helpers write and read files and
 * bind a Unix socket. OpenWatch reports through inotify whether a path was opened.
 */
#include "support/test_support.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstring>
#include <sys/inotify.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace pixtally::test {

// The old value and whether the variable was set are both kept, so the destructor can tell an
// unset variable from an empty one. dir_ is declared first, so it exists before the body reads its
// path.
ScopedDataHome::ScopedDataHome()
    : previous_(qgetenv("PIXTALLY_HOME")), hadPrevious_(qEnvironmentVariableIsSet("PIXTALLY_HOME"))
{
    qputenv("PIXTALLY_HOME", QFile::encodeName(dir_.path()));
}

ScopedDataHome::~ScopedDataHome()
{
    if (hadPrevious_)
        qputenv("PIXTALLY_HOME", previous_);
    else
        qunsetenv("PIXTALLY_HOME");
}

ScopedUserHome::ScopedUserHome(bool withDocuments)
    : previousHome_(qgetenv("HOME")), previousConfig_(qgetenv("XDG_CONFIG_HOME")),
      hadConfig_(qEnvironmentVariableIsSet("XDG_CONFIG_HOME"))
{
    qputenv("HOME", QFile::encodeName(dir_.path()));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(dir_.filePath(QStringLiteral(".config"))));
    // The Documents folder is created only on request.
    if (withDocuments)
        QDir().mkpath(documents());
}

ScopedUserHome::~ScopedUserHome()
{
    qputenv("HOME", previousHome_);
    if (hadConfig_)
        qputenv("XDG_CONFIG_HOME", previousConfig_);
    else
        qunsetenv("XDG_CONFIG_HOME");
}

QString ErrorMessage(const std::optional<FileError> &error)
{
    return error ? error->message() : QString();
}

QString WriteBytes(const QString &path, const QByteArray &bytes)
{
    // The path is returned even when the file cannot be opened, so a failed write shows up only
    // when the bytes are read back.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(bytes);
    return path;
}

QByteArray FileBytes(const QString &path)
{
    QFile file(path);
    // A missing or unreadable file gives the same empty result as an empty file.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool MakeSocket(const QString &path)
{
    const QByteArray native = QFile::encodeName(path);
    sockaddr_un address{};
    // The zero-initialised address leaves the byte after the path as the terminating NUL, so the
    // path must be shorter than sun_path.
    if (size_t(native.size()) >= sizeof address.sun_path)
        return false;
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, native.constData(), size_t(native.size()));
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    if (fd < 0)
        return false;
    // bind creates the socket entry on disk, and closing the descriptor leaves that entry in
    // place.
    const bool bound = ::bind(fd, reinterpret_cast<const sockaddr *>(&address), sizeof address) == 0;
    ::close(fd);
    return bound;
}

// IN_NONBLOCK makes wasOpened's read return at once when no events are queued. If init fails,
// watch_ stays -1 and isWatching is false.
OpenWatch::OpenWatch(const QString &path) : fd_(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC))
{
    if (fd_ >= 0)
        watch_ = ::inotify_add_watch(fd_, QFile::encodeName(path).constData(), IN_OPEN);
}

OpenWatch::~OpenWatch()
{
    if (fd_ >= 0)
        ::close(fd_);
}

bool OpenWatch::wasOpened()
{
    // Reads until the queue is empty, or until read fails when fd_ is -1. Each event takes
    // sizeof(inotify_event) + len bytes of the aligned buffer.
    alignas(inotify_event) char buffer[4096];
    for (;;) {
        const ssize_t got = ::read(fd_, buffer, sizeof buffer);
        if (got <= 0)
            break;
        for (ssize_t at = 0; at < got;) {
            const auto *event = reinterpret_cast<const inotify_event *>(buffer + at);
            // opened_ never resets, so once an open is seen every later call returns true.
            if (event->mask & IN_OPEN)
                opened_ = true;
            at += ssize_t(sizeof(inotify_event) + event->len);
        }
    }
    return opened_;
}

} // namespace pixtally::test
