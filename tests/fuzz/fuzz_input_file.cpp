/*
 * Gives each fuzzer one scratch file in a folder named by the process id under the temporary
 * folder. The constructor creates the file empty, `write` truncates and refills it for each input,
 * and `linkAs` adds a hard link so that one write shows under two names. The folder is made on the
 * first call to `folder` and shared by every file of the process.
 */
#include "fuzz_input_file.h"

#include <QDir>
#include <QFile>

#include <cstdlib>
#include <fcntl.h>
#include <unistd.h>

FuzzInputFile::FuzzInputFile(const QString &name) : path_(folder() + QLatin1Char('/') + name)
{
    // With size 0 the loop never runs, so the null pointer is never read; the empty file exists so
    // that `linkAs` can link to it at once.
    write(nullptr, 0);
}

QString FuzzInputFile::folder()
{
    static const QString path = [] {
        const QString dir = QDir::tempPath() + QStringLiteral("/pixtally-fuzz-%1").arg(::getpid());
        if (!QDir().mkpath(dir))
            std::abort();
        return dir;
    }();
    // Gone when the fuzzer ends normally; a crash leaves it for a look.
    static const struct Remover
    {
        QString dir;
        ~Remover() { QDir(dir).removeRecursively(); }
    } remover{path};
    return path;
}

QString FuzzInputFile::linkAs(const QString &name) const
{
    const QString link = folder() + QLatin1Char('/') + name;
    // `link` refuses a name that already exists, so any earlier file under it goes first.
    QFile::remove(link);
    if (::link(QFile::encodeName(path_).constData(), QFile::encodeName(link).constData()) != 0)
        std::abort();
    return link;
}

void FuzzInputFile::write(const std::uint8_t *data, std::size_t size) const
{
    const int fd =
        ::open(QFile::encodeName(path_).constData(), O_WRONLY | O_TRUNC | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0)
        std::abort();
    std::size_t done = 0;
    // A short write returns fewer bytes; the loop resumes after them until all are written.
    while (done < size) {
        const ssize_t n = ::write(fd, data + done, size - done);
        // An error or a zero count aborts instead of looping forever.
        if (n <= 0)
            std::abort();
        done += std::size_t(n);
    }
    ::close(fd);
}
