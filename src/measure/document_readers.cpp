/*
 * Hands measuring and drawing to one ReaderPool of reader processes shared by the whole program,
 * built on first use.
 */
#include "measure/document_readers.h"

#include "measure/reader_pool.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QThread>

#include <algorithm>

namespace pixtally {

namespace {

// A set, non-empty environment variable wins. Otherwise the reader is taken from the running
// program's folder, found through /proc/self/exe when no QCoreApplication exists yet.
QString ReaderProgram()
{
    const QString chosen = qEnvironmentVariable("PIXTALLY_READER");
    if (!chosen.isEmpty())
        return chosen;
    // Installed beside every program that measures documents.
    const QString folder = QCoreApplication::instance() ? QCoreApplication::applicationDirPath()
                                                        : QFileInfo(QStringLiteral("/proc/self/exe"))
                                                              .canonicalFilePath()
                                                              .section(QLatin1Char('/'), 0, -2);
    return folder + QStringLiteral("/pixtally-reader");
}

// A function-local static, so the pool is built once, thread-safely, on the first call. One ideal
// thread gives 2 readers and eight give 4.
ReaderPool &SharedReaders()
{
    // Ended by the exit handlers: the readers leave with the program.
    static ReaderPool readers(ReaderProgram(), std::min(4, std::max(2, QThread::idealThreadCount())),
                              std::chrono::milliseconds(kDocumentTimeLimitMs));
    return readers;
}

} // namespace

DocumentPages MeasureDocument(const QString &path)
{
    return SharedReaders().measure(path);
}

DrawnPage DrawDocumentPage(const QString &path, int pageIndex, const QSize &box)
{
    return SharedReaders().draw(path, pageIndex, box);
}

} // namespace pixtally
