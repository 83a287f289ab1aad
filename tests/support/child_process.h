#pragma once

#include <QByteArray>
#include <QStringList>

#include <functional>

#include <sys/resource.h>
#include <sys/types.h>

namespace pixtally::test {

// What a forked child handed back.
struct ChildResult
{
    bool finished = false; // it ended by itself before the time ran out
    QByteArray output;     // what `work` returned
};

// Runs `work` in a forked child whose files may not grow past
// `fileSizeLimit` bytes (RLIMIT_FSIZE; SIGXFSZ ignored, so a write past the
// limit fails with EFBIG as on a full disk). The child hands back what
// `work` returns and ends without running this process's exit handlers. A
// child that hangs is killed after 30 seconds.
ChildResult RunWithFileSizeLimit(rlim_t fileSizeLimit, const std::function<QByteArray()> &work);

// A forked child that runs `work`, hands back what it returns and then
// stays alive, doing nothing, until it is killed: a process that holds
// what `work` took (a lock) for as long as it lives, like a window.
class WaitingChild
{
public:
    explicit WaitingChild(const std::function<QByteArray()> &work);
    // Kills the child if it still lives.
    ~WaitingChild();
    WaitingChild(const WaitingChild &) = delete;
    WaitingChild &operator=(const WaitingChild &) = delete;

    // Waits up to 30 seconds for what `work` returned; false when the
    // child could not be started or handed nothing back in that time.
    bool waitForOutput();
    const QByteArray &output() const { return output_; }

    // SIGKILL, and the child reaped, so its process id is gone.
    void kill();

private:
    pid_t pid_ = -1;
    int readFd_ = -1;
    QByteArray output_;
};

// A child forked to run beside this process, as a second window using the
// same data folder does. `work` calls `ready()` when this process may go on
// (say, once it holds a lock); the constructor waits for that, or for the
// child's end. finish() waits (up to 30 seconds) for the child to end and
// hands back what `work` returned; a child still running when the object
// goes is killed.
class SideChild
{
public:
    using Work = std::function<QByteArray(const std::function<void()> &ready)>;
    explicit SideChild(const Work &work);
    ~SideChild();
    SideChild(const SideChild &) = delete;
    SideChild &operator=(const SideChild &) = delete;

    ChildResult finish();

private:
    pid_t pid_ = -1;
    int output_ = -1;
};

// Texts (what a child's prompter showed, line breaks and all) as bytes to
// hand back, and back again.
QByteArray PackTexts(const QStringList &texts);
QStringList UnpackTexts(const QByteArray &bytes);

} // namespace pixtally::test
