/*
 * Runs test work in forked children and gets back what the work returns through a pipe, with a
 * 30-second limit on each wait. RunWithFileSizeLimit and SideChild both end in Collect, which
 * reads until the child closes the pipe, kills the child on timeout and reaps it. WaitingChild
 * instead keeps its child paused after the output arrives, so whatever the work holds stays held
 * until kill() or the destructor. Each parent closes its copy of the write end so that end of file
 * can be seen, and children leave through _exit.
 */
#include "support/child_process.h"

#include <QDataStream>
#include <QElapsedTimer>
#include <QIODevice>

#include <cerrno>
#include <csignal>
#include <poll.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace pixtally::test {

namespace {

void WriteAll(int fd, const QByteArray &bytes)
{
    // Retries on EINTR but stops at any other error or a zero-byte write, leaving the rest
    // unwritten.
    qsizetype at = 0;
    while (at < bytes.size()) {
        const ssize_t wrote = ::write(fd, bytes.constData() + at, size_t(bytes.size() - at));
        if (wrote < 0 && errno == EINTR)
            continue;
        if (wrote <= 0)
            return;
        at += wrote;
    }
}

// Reads what the child writes to `fd` until it closes its end (or 30
// seconds pass, when it is killed), then reaps it.
ChildResult Collect(pid_t pid, int fd)
{
    ChildResult result;
    QElapsedTimer clock;
    clock.start();
    char buffer[4096];
    for (;;) {
        pollfd readable{fd, POLLIN, 0};
        // The deadline covers the whole read, not each poll: every pass waits only for what is
        // left of the 30 seconds.
        const int remaining = int(30000 - clock.elapsed());
        const int ready = remaining > 0 ? ::poll(&readable, 1, remaining) : 0;
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready <= 0)
            break;
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0) {
            result.finished = true; // the child closed its end: it is done
            break;
        }
        result.output.append(buffer, got);
    }
    ::close(fd);
    // Only a child that reached end of file in time is spared. The others are killed before
    // waitpid, so the reap cannot hang.
    if (!result.finished)
        ::kill(pid, SIGKILL);
    int status = 0;
    ::waitpid(pid, &status, 0);
    // End of file alone is not enough: the child must also exit normally with status 0. So exit
    // code 2 from a failed setrlimit counts as not finished.
    result.finished = result.finished && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return result;
}

} // namespace

ChildResult RunWithFileSizeLimit(rlim_t fileSizeLimit, const std::function<QByteArray()> &work)
{
    int pipeFds[2];
    if (::pipe(pipeFds) != 0)
        return {};
    const pid_t pid = ::fork();
    if (pid < 0) {
        ::close(pipeFds[0]);
        ::close(pipeFds[1]);
        return {};
    }
    if (pid == 0) {
        ::close(pipeFds[0]);
        std::signal(SIGXFSZ, SIG_IGN);
        // The soft and hard limits are both set to the value, so the work cannot raise it again.
        const rlimit limit{fileSizeLimit, fileSizeLimit};
        if (::setrlimit(RLIMIT_FSIZE, &limit) != 0)
            ::_exit(2);
        WriteAll(pipeFds[1], work());
        ::_exit(0);
    }
    ::close(pipeFds[1]);
    // The parent has just closed its write end; otherwise the pipe would never report end of file.
    return Collect(pid, pipeFds[0]);
}

SideChild::SideChild(const Work &work)
{
    int outputFds[2];
    int readyFds[2];
    if (::pipe(outputFds) != 0)
        return;
    if (::pipe(readyFds) != 0) {
        ::close(outputFds[0]);
        ::close(outputFds[1]);
        return;
    }
    pid_ = ::fork();
    if (pid_ == 0) {
        ::close(outputFds[0]);
        ::close(readyFds[0]);
        const int readyFd = readyFds[1];
        // ready() writes one byte on the second pipe. The output pipe is written only once work
        // returns.
        WriteAll(outputFds[1], work([readyFd] { WriteAll(readyFd, "r"); }));
        ::_exit(0);
    }
    ::close(outputFds[1]);
    ::close(readyFds[1]);
    // Both write ends are closed first in every case, so the fork-failure path leaves no
    // descriptors open either. output_ stays -1, which makes finish() return an empty result.
    if (pid_ < 0) {
        ::close(outputFds[0]);
        ::close(readyFds[0]);
        return;
    }
    output_ = outputFds[0];
    // One byte when the child is ready; end of file when it ended first.
    pollfd readable{readyFds[0], POLLIN, 0};
    // poll returns when the byte arrives, at end of file if the child exited without calling
    // ready(), or after 30 seconds. Which of these happened is not checked, and the byte is never
    // read.
    while (::poll(&readable, 1, 30000) < 0 && errno == EINTR) {
    }
    ::close(readyFds[0]);
}

SideChild::~SideChild()
{
    // finish() sets output_ to -1, so a child that was already collected is not killed again here.
    if (pid_ > 0 && output_ >= 0) {
        ::kill(pid_, SIGKILL);
        finish();
    }
}

ChildResult SideChild::finish()
{
    if (pid_ <= 0 || output_ < 0)
        return {};
    const int fd = output_;
    output_ = -1;
    return Collect(pid_, fd);
}

WaitingChild::WaitingChild(const std::function<QByteArray()> &work)
{
    int pipeFds[2];
    if (::pipe(pipeFds) != 0)
        return;
    pid_ = ::fork();
    if (pid_ < 0) {
        ::close(pipeFds[0]);
        ::close(pipeFds[1]);
        return;
    }
    if (pid_ == 0) {
        ::close(pipeFds[0]);
        WriteAll(pipeFds[1], work());
        ::close(pipeFds[1]); // the parent's read ends: the work is done
        // Closing the write end gives the parent end of file while this process lives on. pause()
        // keeps it alive, running nothing, until SIGKILL.
        for (;;)
            ::pause();
    }
    ::close(pipeFds[1]);
    readFd_ = pipeFds[0];
}

WaitingChild::~WaitingChild()
{
    kill();
    if (readFd_ >= 0)
        ::close(readFd_);
}

bool WaitingChild::waitForOutput()
{
    if (readFd_ < 0)
        return false;
    QElapsedTimer clock;
    clock.start();
    char buffer[4096];
    for (;;) {
        pollfd readable{readFd_, POLLIN, 0};
        const int remaining = int(30000 - clock.elapsed());
        const int ready = remaining > 0 ? ::poll(&readable, 1, remaining) : 0;
        if (ready < 0 && errno == EINTR)
            continue;
        // On timeout the read end stays open and the bytes read so far stay in output_, so a later
        // call continues from there.
        if (ready <= 0)
            return false;
        const ssize_t got = ::read(readFd_, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return false;
        if (got == 0)
            break;
        output_.append(buffer, got);
    }
    ::close(readFd_);
    readFd_ = -1;
    // After a success readFd_ is -1, so a second call returns false.
    return true;
}

void WaitingChild::kill()
{
    if (pid_ <= 0)
        return;
    ::kill(pid_, SIGKILL);
    int status = 0;
    // Reaping is retried on EINTR so the process id is freed. Setting pid_ to -1 makes further
    // calls do nothing.
    while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
    }
    pid_ = -1;
}

QByteArray PackTexts(const QStringList &texts)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    // QDataStream writes the list with its own framing; UnpackTexts reads it back with a stream of
    // the same default settings.
    out << texts;
    return bytes;
}

QStringList UnpackTexts(const QByteArray &bytes)
{
    QStringList texts;
    QDataStream in(bytes);
    in >> texts;
    return texts;
}

} // namespace pixtally::test
