#pragma once

#include "measure/document_pages.h"
#include "measure/drawn_page.h"

#include <QByteArray>
#include <QSize>
#include <QString>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace pixtally {

class ReaderProcess;

// A few pixtally-reader processes shared by every thread of the program.
// Each request takes an idle process (waiting while all are busy), starts
// it if it is not running, and gives it back when answered. A process that
// takes longer than the time limit over one file is killed and the file is
// TimedOut; one that dies over a file (a crash, its memory limit) makes the
// file Damaged; either way the next request starts a fresh one. When the
// program cannot be started at all, every file is Unreadable.
class ReaderPool
{
public:
    // `program` is the reader's path; at most `processCount` run at once.
    ReaderPool(const QString &program, int processCount, std::chrono::milliseconds timeLimit);
    // Ends every process (its input closed, a short wait, then a kill); no
    // request may be running.
    ~ReaderPool();
    ReaderPool(const ReaderPool &) = delete;
    ReaderPool &operator=(const ReaderPool &) = delete;

    DocumentPages measure(const QString &path);
    DrawnPage draw(const QString &path, int pageIndex, const QSize &box);

private:
    // Sends `requestFrame` about `path` to an idle process, waits for its
    // reply and hands it to `accept`, which tells whether it made sense. A
    // reader whose reply made none is ended, as one out of step, and the
    // file is Damaged.
    DocumentFailure ask(const QString &path, const QByteArray &requestFrame,
                        const std::function<bool(const QByteArray &)> &accept);
    ReaderProcess &takeIdle();
    void giveBack(ReaderProcess &process);

    const QByteArray program_;
    const std::chrono::milliseconds timeLimit_;
    std::vector<std::unique_ptr<ReaderProcess>> processes_;
    std::mutex mutex_;
    std::condition_variable idleAgain_;
    std::vector<ReaderProcess *> idle_;
};

} // namespace pixtally
