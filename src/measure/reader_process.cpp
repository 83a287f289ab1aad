#include "measure/reader_process.h"

#include "measure/reader_protocol.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

namespace pixtally {

namespace {

// Milliseconds left until `deadline` for poll(), never negative.
int MillisecondsUntil(std::chrono::steady_clock::time_point deadline)
{
    // Rounded up: poll() must not come back before the deadline, or a reader
    // that hangs would be told from one that died by luck.
    const auto left =
        std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    return int(std::max<std::chrono::milliseconds::rep>(0, left.count()));
}

// Waits for `events` on `fd`; false when the deadline passed first.
bool WaitFor(int fd, short events, std::chrono::steady_clock::time_point deadline)
{
    for (;;) {
        pollfd watched{fd, events, 0};
        const int ready = ::poll(&watched, 1, MillisecondsUntil(deadline));
        if (ready > 0)
            return true;
        if (ready == 0) {
            if (std::chrono::steady_clock::now() >= deadline)
                return false;
            continue;
        }
        if (errno != EINTR)
            return false;
    }
}

// Holds SIGPIPE back in this thread while it lives. Writing to a reader that
// has just died raises SIGPIPE, which would end the whole program; held
// back, the write fails with EPIPE instead, and the signal it left pending
// is taken away before the mask is restored.
class HeldBackBrokenPipe
{
public:
    HeldBackBrokenPipe()
    {
        sigemptyset(&pipeOnly_);
        sigaddset(&pipeOnly_, SIGPIPE);
        sigset_t pending;
        sigpending(&pending);
        alreadyPending_ = sigismember(&pending, SIGPIPE) == 1;
        pthread_sigmask(SIG_BLOCK, &pipeOnly_, &previous_);
    }
    ~HeldBackBrokenPipe()
    {
        sigset_t pending;
        sigpending(&pending);
        if (!alreadyPending_ && sigismember(&pending, SIGPIPE) == 1) {
            const timespec now{0, 0};
            while (sigtimedwait(&pipeOnly_, nullptr, &now) == -1 && errno == EINTR) {
            }
        }
        pthread_sigmask(SIG_SETMASK, &previous_, nullptr);
    }
    HeldBackBrokenPipe(const HeldBackBrokenPipe &) = delete;
    HeldBackBrokenPipe &operator=(const HeldBackBrokenPipe &) = delete;

private:
    sigset_t pipeOnly_;
    sigset_t previous_;
    bool alreadyPending_ = false;
};

void CloseFd(int &fd)
{
    if (fd >= 0)
        ::close(fd);
    fd = -1;
}

} // namespace

ReaderProcess::~ReaderProcess()
{
    stop(std::chrono::milliseconds(200));
}

bool ReaderProcess::start(const QByteArray &program)
{
    if (pid_ > 0)
        return true;
    // Close-on-exec from the start: a reader started meanwhile by another
    // thread must not keep this one's pipes open, or closing its input
    // would never end it.
    int input[2];
    int output[2];
    if (::pipe2(input, O_CLOEXEC) != 0)
        return false;
    if (::pipe2(output, O_CLOEXEC) != 0) {
        const int error = errno;
        ::close(input[0]);
        ::close(input[1]);
        errno = error;
        return false;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, input[0], STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, output[1], STDOUT_FILENO);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    // A fresh signal state: no mask inherited from the calling thread and
    // SIGPIPE at its default, whatever the program set for itself.
    sigset_t none;
    sigemptyset(&none);
    sigset_t defaults;
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGPIPE);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    posix_spawnattr_setpgroup(&attributes, 0);
    posix_spawnattr_setflags(&attributes,
                             POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETPGROUP);
    char *const argv[] = {const_cast<char *>(program.constData()), nullptr};
    pid_t pid = -1;
    const int spawned = ::posix_spawn(&pid, program.constData(), &actions, &attributes, argv, environ);
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    ::close(input[0]);
    ::close(output[1]);
    if (spawned != 0) {
        ::close(input[1]);
        ::close(output[0]);
        errno = spawned;
        return false;
    }
    pid_ = pid;
    toReader_ = input[1];
    fromReader_ = output[0];
    ::fcntl(toReader_, F_SETFL, ::fcntl(toReader_, F_GETFL) | O_NONBLOCK);
    ::fcntl(fromReader_, F_SETFL, ::fcntl(fromReader_, F_GETFL) | O_NONBLOCK);
    return true;
}

bool ReaderProcess::isRunning()
{
    if (pid_ <= 0)
        return false;
    int status = 0;
    if (::waitpid(pid_, &status, WNOHANG) == 0)
        return true;
    pid_ = -1;
    closePipes();
    return false;
}

ReaderProcess::Outcome ReaderProcess::exchange(const QByteArray &requestFrame, std::uint32_t maxReplyBytes,
                                               std::chrono::milliseconds timeLimit, QByteArray &reply)
{
    const Clock::time_point deadline = Clock::now() + timeLimit;
    Outcome outcome = Outcome::Died;
    if (pid_ > 0) {
        if (!writeAll(requestFrame, deadline)) {
            outcome = Clock::now() >= deadline ? Outcome::TimedOut : Outcome::Died;
        } else {
            char header[kFrameHeaderBytes];
            outcome = readExactly(header, sizeof header, deadline);
            if (outcome == Outcome::Replied) {
                const std::uint32_t length = FrameLength(header);
                if (length > maxReplyBytes) {
                    outcome = Outcome::Died;
                } else {
                    reply.resize(qsizetype(length));
                    outcome = readExactly(reply.data(), length, deadline);
                }
            }
        }
    }
    if (outcome != Outcome::Replied) {
        reply.clear();
        kill();
    }
    return outcome;
}

bool ReaderProcess::writeAll(const QByteArray &bytes, Clock::time_point deadline)
{
    const HeldBackBrokenPipe heldBack;
    qsizetype written = 0;
    while (written < bytes.size()) {
        const ssize_t n =
            ::write(toReader_, bytes.constData() + written, std::size_t(bytes.size() - written));
        if (n > 0) {
            written += n;
        } else if (n < 0 && errno == EAGAIN) {
            if (!WaitFor(toReader_, POLLOUT, deadline))
                return false;
        } else if (n < 0 && errno == EINTR) {
            continue;
        } else {
            return false;
        }
    }
    return true;
}

ReaderProcess::Outcome ReaderProcess::readExactly(char *buffer, std::size_t length,
                                                  Clock::time_point deadline)
{
    std::size_t done = 0;
    while (done < length) {
        const ssize_t n = ::read(fromReader_, buffer + done, length - done);
        if (n > 0) {
            done += std::size_t(n);
        } else if (n == 0) {
            return Outcome::Died;
        } else if (errno == EAGAIN) {
            if (!WaitFor(fromReader_, POLLIN, deadline))
                return Clock::now() >= deadline ? Outcome::TimedOut : Outcome::Died;
        } else if (errno != EINTR) {
            return Outcome::Died;
        }
    }
    return Outcome::Replied;
}

void ReaderProcess::kill()
{
    closePipes();
    if (pid_ <= 0)
        return;
    ::kill(pid_, SIGKILL);
    while (::waitpid(pid_, nullptr, 0) == -1 && errno == EINTR) {
    }
    pid_ = -1;
}

void ReaderProcess::stop(std::chrono::milliseconds grace)
{
    // Its input closed, a reader between requests reads the end and leaves;
    // its output then ends too.
    closeInput();
    const Clock::time_point deadline = Clock::now() + grace;
    while (pid_ > 0 && fromReader_ >= 0 && WaitFor(fromReader_, POLLIN, deadline)) {
        char unread[4096];
        const ssize_t n = ::read(fromReader_, unread, sizeof unread);
        if (n == 0) {
            while (::waitpid(pid_, nullptr, 0) == -1 && errno == EINTR) {
            }
            pid_ = -1;
        } else if (n < 0 && errno != EAGAIN && errno != EINTR) {
            break;
        }
    }
    kill();
}

void ReaderProcess::closeInput()
{
    CloseFd(toReader_);
}

void ReaderProcess::closePipes()
{
    CloseFd(toReader_);
    CloseFd(fromReader_);
}

} // namespace pixtally
