/*
 * Splits the reader's output: the real standard output is set aside for replies, and standard
 * error takes everything else printed, showing only the program's own log categories.
 */
#include "reader/reader_output.h"

#include <QByteArray>
#include <QMessageLogContext>
#include <QString>
#include <QtGlobal>

#include <tiffio.h>

#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace pixtally::reader {

namespace {

void ProgramMessagesOnly(QtMsgType, const QMessageLogContext &context, const QString &message)
{
    // Only categories starting with "pixtally." are written; messages from Qt and its plugins are
    // dropped.
    if (!context.category || std::strncmp(context.category, "pixtally.", 9) != 0)
        return;
    const QByteArray line = context.category + QByteArrayLiteral(": ") + message.toLocal8Bit() + '\n';
    std::fwrite(line.constData(), 1, std::size_t(line.size()), stderr);
}

} // namespace

int TakeStandardOutput()
{
    // Flushed first, so text already buffered goes out before descriptor 1 is redirected.
    std::fflush(stdout);
    // The copy gets a descriptor of at least 3 and closes on exec, so child processes do not
    // inherit the reply pipe.
    const int replies = ::fcntl(STDOUT_FILENO, F_DUPFD_CLOEXEC, 3);
    // Pointing descriptor 1 at standard error keeps stray prints out of the reply stream.
    if (replies < 0 || ::dup2(STDERR_FILENO, STDOUT_FILENO) < 0)
        return -1;
    return replies;
}

void KeepLibraryMessagesQuiet()
{
    qInstallMessageHandler(ProgramMessagesOnly);
    // libtiff, under Qt's TIFF plugin, prints its complaints about a
    // broken preview itself.
    TIFFSetErrorHandler(nullptr);
    TIFFSetWarningHandler(nullptr);
}

} // namespace pixtally::reader
