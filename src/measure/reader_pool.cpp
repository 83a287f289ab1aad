/*
 * Shares a fixed set of reader processes among threads through an idle list guarded by a mutex and
 * condition variable. measure and draw each frame a request. ask borrows a process, starts it when
 * needed, exchanges one frame, checks the reply through the caller's accept callback, and returns
 * the process whatever happened. A failure comes back as a DocumentFailure: measure turns it into
 * a failed document, and draw into a page with no image.
 */
#include "measure/reader_pool.h"

#include "common/diagnostics.h"
#include "measure/reader_process.h"
#include "measure/reader_protocol.h"

#include <QFile>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace pixtally {

namespace {

// How long a reader gets to leave by itself once the program ends.
constexpr std::chrono::milliseconds kStopGrace(500);

} // namespace

ReaderPool::ReaderPool(const QString &program, int processCount, std::chrono::milliseconds timeLimit)
    : program_(QFile::encodeName(program)), timeLimit_(timeLimit)
{
    // A count below one would leave the idle list empty, so takeIdle would wait forever.
    processCount = std::max(1, processCount);
    for (int i = 0; i < processCount; ++i) {
        processes_.push_back(std::make_unique<ReaderProcess>());
        idle_.push_back(processes_.back().get());
    }
}

ReaderPool::~ReaderPool()
{
    // Every input closed first, so the readers leave side by side.
    for (const auto &process : processes_)
        process->closeInput();
    for (const auto &process : processes_)
        process->stop(kStopGrace);
}

DocumentPages ReaderPool::measure(const QString &path)
{
    DocumentPages pages;
    const DocumentFailure failure = ask(path, FrameRequest({ReaderRequestKind::Measure, path, 0, QSize()}),
                                        [&](const QByteArray &message) {
                                            std::optional<DocumentPages> parsed = ParsePages(message);
                                            if (parsed)
                                                pages = std::move(*parsed);
                                            return parsed.has_value();
                                        });
    if (failure != DocumentFailure::None)
        return FailedDocument(failure);
    return pages;
}

DrawnPage ReaderPool::draw(const QString &path, int pageIndex, const QSize &box)
{
    DrawnPage page;
    page.failure = DocumentFailure::Damaged;
    // Bad arguments are answered as Damaged without borrowing a process or sending anything.
    if (pageIndex < 0 || box.width() < 1 || box.height() < 1 || box.width() > kMaxDrawnSide ||
        box.height() > kMaxDrawnSide)
        return page;
    const DocumentFailure failure = ask(
        path, FrameRequest({ReaderRequestKind::Draw, path, pageIndex, box}), [&](const QByteArray &message) {
            std::optional<DrawnPage> parsed = ParseDrawnPage(message);
            // An image larger than the box asked for counts as a reply that makes no sense, so ask
            // kills the reader.
            if (!parsed || parsed->image.width() > box.width() || parsed->image.height() > box.height())
                return false;
            page = std::move(*parsed);
            return true;
        });
    // On failure the page carries only the failure and no image.
    if (failure != DocumentFailure::None) {
        page.image = QImage();
        page.failure = failure;
    }
    return page;
}

DocumentFailure ReaderPool::ask(const QString &path, const QByteArray &requestFrame,
                                const std::function<bool(const QByteArray &)> &accept)
{
    ReaderProcess &process = takeIdle();
    // A process is started only on first use or after an earlier one was killed or ended;
    // isRunning reaps one that ended.
    if (!process.isRunning() && !process.start(program_)) {
        qCWarning(lcFiles) << "the document reader" << program_
                           << "could not be started:" << std::strerror(errno);
        // The process goes back even when it could not start, so the next request tries starting
        // it again.
        giveBack(process);
        return DocumentFailure::Unreadable;
    }
    QByteArray message;
    DocumentFailure failure = DocumentFailure::None;
    switch (process.exchange(requestFrame, kMaxReplyBytes, timeLimit_, message)) {
    case ReaderProcess::Outcome::Replied:
        if (!accept(message)) {
            qCWarning(lcFiles) << "not read, the document reader's reply makes no sense:" << path;
            // exchange kills only on its own failures; after a reply that makes no sense the
            // reader may be out of step, so it is killed here.
            process.kill();
            failure = DocumentFailure::Damaged;
        }
        break;
    case ReaderProcess::Outcome::TimedOut:
        qCDebug(lcFiles) << "not read, the document reader took too long:" << path;
        failure = DocumentFailure::TimedOut;
        break;
    case ReaderProcess::Outcome::Died:
        qCDebug(lcFiles) << "not read, the document reader ended over it:" << path;
        failure = DocumentFailure::Damaged;
        break;
    }
    giveBack(process);
    return failure;
}

ReaderProcess &ReaderPool::takeIdle()
{
    std::unique_lock lock(mutex_);
    idleAgain_.wait(lock, [this] { return !idle_.empty(); });
    // The process given back last is taken first.
    ReaderProcess *process = idle_.back();
    idle_.pop_back();
    return *process;
}

void ReaderPool::giveBack(ReaderProcess &process)
{
    {
        const std::lock_guard lock(mutex_);
        idle_.push_back(&process);
    }
    idleAgain_.notify_one();
}

} // namespace pixtally
