#pragma once

#include <QByteArray>

#include <chrono>
#include <cstdint>

#include <sys/types.h>

namespace pixtally {

// One running pixtally-reader, spoken to through two pipes: its standard
// input takes requests, its standard output gives replies (see
// reader_protocol.h). Its standard error is the program's. One thread uses
// it at a time; the pool hands it out.
class ReaderProcess
{
public:
    enum class Outcome {
        Replied,  // a whole reply came back in time
        TimedOut, // none in time: the process was killed
        Died,     // it ended, or broke the protocol, before replying: it is gone
    };

    ReaderProcess() = default;
    // Stops a process still running, briefly (see stop()).
    ~ReaderProcess();
    ReaderProcess(const ReaderProcess &) = delete;
    ReaderProcess &operator=(const ReaderProcess &) = delete;

    // Starts `program` (a path, run without a shell) in a process group of
    // its own, so a Ctrl+C in the terminal reaches the program, which ends
    // its readers itself. False, with nothing running, when it cannot be
    // started; errno tells why.
    bool start(const QByteArray &program);

    // Started and not seen ending; an ended process is reaped here.
    bool isRunning();

    // Sends one request frame and waits for the reply, a message of at most
    // `maxReplyBytes`, until `timeLimit` has passed since the call. On
    // Replied, `reply` holds the message without its length. Whatever else
    // happens, the process is killed and reaped before this returns.
    Outcome exchange(const QByteArray &requestFrame, std::uint32_t maxReplyBytes,
                     std::chrono::milliseconds timeLimit, QByteArray &reply);

    // SIGKILL, then reaped at once.
    void kill();
    // Closes its input, which ends a reader between requests.
    void closeInput();
    // Closes its input, which ends a reader between requests, waits up to
    // `grace` for it to end, then kills it; reaped either way.
    void stop(std::chrono::milliseconds grace);

    pid_t pid() const { return pid_; }

private:
    using Clock = std::chrono::steady_clock;

    bool writeAll(const QByteArray &bytes, Clock::time_point deadline);
    // Outcome of filling `buffer` entirely.
    Outcome readExactly(char *buffer, std::size_t length, Clock::time_point deadline);
    void closePipes();

    pid_t pid_ = -1;
    int toReader_ = -1;
    int fromReader_ = -1;
};

} // namespace pixtally
